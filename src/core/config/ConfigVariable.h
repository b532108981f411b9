#pragma once
// A typed configuration variable: string, bool, signed or unsigned integer or float, with
// an optional range, a step, a display format and scale, a description and the flags a
// developer menu reads. The 32-bit value, range and step are read by the current type; a
// change of type converts the step and drops the range, which belonged to the old type.
// The stored format always holds one conversion (see ConfigFormat.h); it is used only
// while its class fits the type, so no value ever reaches printf with the wrong class.

#include "core/common/String.h"
#include "core/common/Types.h"
#include "core/config/ConfigFormat.h"

namespace kel
{

class Callback_c;
class ConfigVariableNamespace_c;

class ConfigVariable_c
{
public:
    enum Type_e
    {
        kString = 0,
        kBool = 1,
        kInt = 2,
        kUInt = 3,
        kFloat = 4,
    };

    ConfigVariable_c( ConfigVariableNamespace_c* owner, const char* name );
    ~ConfigVariable_c();
    ConfigVariable_c( const ConfigVariable_c& ) = delete;
    ConfigVariable_c& operator=( const ConfigVariable_c& ) = delete;

    // Each setter sets the type and the value.
    void SetString( const char* value );
    void SetBool( bool value );
    void SetInt( s32 value );
    void SetUInt( u32 value );
    void SetFloat( float value );
    // Each sets the type to match, the range and has-range.
    void SetRange( s32 minimum, s32 maximum );
    void SetRange( u32 minimum, u32 maximum );
    void SetRange( float minimum, float maximum );
    // The step is read as an integer, or as a float for a float variable.
    void SetStep( s32 step );
    void SetStep( float step );
    // Stores a format with exactly one conversion whose class fits the current type:
    // s for a string, a floating one for a float, an integer or floating one for bool,
    // int and uint. Anything else is refused (false) and the old format stays.
    bool SetFormat( const char* format );
    void SetScale( float scale ) { m_scale = scale; }
    void SetDescription( const char* description ) { m_description = description; }
    void SetDisplay( bool display ) { m_display = display; }
    void SetEdit( bool edit ) { m_edit = edit; }
    // Replaces the change callback and deletes the previous one; the variable owns it.
    void SetCallback( Callback_c* callback );

    // The value as display text (replacing out): the format when it fits, else a string's
    // text, "Yes" or "No", an int or uint with "%d" (so a uint above 2147483647 shows as
    // negative), or a float with "%.3f"; numbers are shown as value times scale.
    void GetAsString( String_c& out ) const;
    // One step up or down, saturating at the type's bounds, then clamped to the range.
    // Bools toggle; strings do not change.
    void IncreaseValue();
    void DecreaseValue();
    // Calls the change callback, if any, with the value.
    void OnChangeEvent();

    // The value read by type: as a bool, a float is true when not 0.0 and any other type
    // when its 32-bit value is not 0; as an integer, a float is truncated (saturating,
    // not-a-number giving 0).
    bool GetBool() const;
    s32 GetInt() const;
    u32 GetUInt() const;
    float GetFloat() const;
    const String_c& GetString() const { return m_stringValue; }

    ConfigVariableNamespace_c* GetNamespace() const { return m_namespace; }
    const String_c& GetName() const { return m_name; }
    Type_e GetType() const { return m_type; }
    bool HasRange() const { return m_hasRange; }
    s32 GetIntMinimum() const { return s32( m_minimum ); }
    s32 GetIntMaximum() const { return s32( m_maximum ); }
    u32 GetUIntMinimum() const { return m_minimum; }
    u32 GetUIntMaximum() const { return m_maximum; }
    float GetFloatMinimum() const;
    float GetFloatMaximum() const;
    s32 GetIntStep() const { return s32( m_step ); }
    float GetFloatStep() const;
    const String_c& GetDescription() const { return m_description; }
    const String_c& GetFormat() const { return m_format; }
    float GetScale() const { return m_scale; }
    bool IsDisplayed() const { return m_display; }
    bool IsEditable() const { return m_edit; }
    // Whether the format's conversion is a floating one.
    bool IsFloatFormat() const { return m_formatConversion == kFormatFloating; }

private:
    // Sets the type; leaving or entering float converts the step, and the range goes.
    void ChangeType( Type_e type );
    // Adds direction steps (+1 or -1) to the value.
    void StepValue( int direction );
    // Whether a format of that class may format a value of the current type.
    bool FormatFits( FormatConversion_e conversion ) const;

    ConfigVariableNamespace_c* m_namespace; // owner, not owned
    String_c m_name;
    Type_e m_type = kInt;
    u32 m_value = 0;                  // bits of a bool (0 or 1), s32, u32 or float by type
    String_c m_stringValue;           // the value of a string variable
    u32 m_minimum = 0;                // range minimum, bits read by type
    u32 m_maximum = 0;                // range maximum, bits read by type
    u32 m_step = 1;                   // bits of an s32, or of a float for a float variable
    String_c m_description;           // for the developer menu
    String_c m_format;                // printf format with one conversion; empty: default text
    float m_scale = 1.0f;             // the displayed number is value times scale
    Callback_c* m_callback = nullptr; // change callback; owned
    bool m_display = false;           // listed by the developer menu
    bool m_edit = false;              // changeable in the developer menu
    bool m_hasRange = false;          // Increase and Decrease clamp to the range
    FormatConversion_e m_formatConversion = kFormatInvalid; // class of m_format; invalid when empty
};

} // namespace kel

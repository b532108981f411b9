#pragma once
// Cursor over a parsed XML document. A stack of entered elements sits above the document
// (entry 0); the entry just above the depth remembers the last element entered at the
// child level, which is where EnterNextElement continues. The first error is recorded
// with the line of the element it concerns; from then on every operation does nothing
// and returns its failure value, until ClearError. Numbers must be whole: "12abc" or an
// int outside 32 bits is not a number.

#include "core/common/StrId.h"
#include "core/common/String.h"
#include "core/common/Types.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

namespace kel
{

class XMLHelper
{
public:
    static constexpr s32 kMaxDepth = 128; // entered elements

    XMLHelper( TiXmlDocument& document, const char* fileName );
    XMLHelper( const XMLHelper& ) = delete;
    XMLHelper& operator=( const XMLHelper& ) = delete;

    // Enters the first child element of that name.
    bool EnterElement( const char* name );
    // The same, without an error when there is no such child.
    bool TryEnterElement( const char* name );
    // Enters the first child element; its name, or null.
    const char* EnterElement();
    // Enters the next sibling of that name after the last element entered at this level,
    // or the first child of that name when none was entered yet.
    bool EnterNextElement( const char* name );
    // The same for any name; the entered element's name, or null.
    const char* EnterNextElement();
    // Leaves the current level; false at depth 0. No element is current afterwards.
    bool ExitElement();
    // The name of the element at the top of the stack, or null at depth 0.
    const char* ElementName() const;
    // The line of the current element; 0 when none.
    int CurrentLine() const;

    // Attribute reads of the current element.
    const char* FirstAttributeName();
    const char* FirstString();
    StrId_c FirstStringID(); // the id of "null" when absent
    int FirstInt();          // 0 on failure
    float FirstFloat();      // 0 on failure
    const char* String( const char* name );
    StrId_c StringID( const char* name ); // the id of "null" when absent
    int Int( const char* name );          // 0 on failure
    float Float( const char* name );      // 0 on failure
    // The attribute, or fallback when it is absent (or not a number); no error of their own.
    const char* OptionalString( const char* name, const char* fallback );
    StrId_c OptionalStringID( const char* name, const char* fallback ); // "null" for a null fallback
    int OptionalInt( const char* name, int fallback );
    float OptionalFloat( const char* name, float fallback );

    // Records text when no error is recorded yet.
    void TriggerError( const char* text );
    void TriggerError( const String_c& text ) { TriggerError( text.c_str() ); }
    // Forgets the recorded error so that parsing can go on after it.
    void ClearError();
    bool HasError() const { return m_hasError; }
    bool HasNoErrors() const { return !m_hasError; }
    const char* GetErrorText() const { return m_hasError ? m_errorText.c_str() : nullptr; }
    // The line of the element the error concerns; 0 when none.
    int GetErrorLine() const { return m_errorLine; }
    const char* GetFileName() const { return m_fileName.c_str(); }

private:
    // The first child element of the top of the stack with that name (any when null).
    TiXmlElement* FirstChild( const char* name ) const;
    // Pushes element and makes it current; records the depth error when full.
    bool Push( TiXmlElement* element );
    // The current element, or null after recording "no active xml element".
    TiXmlElement* Current();
    // Records "expected <kind> attribute", followed by " - <name>" for a named one.
    void RecordExpected( const char* kind, const char* name );
    // The value of the named attribute (the first one when name is null), or null after
    // recording the expected-kind error.
    const char* AttributeValue( const char* name, const char* kind );
    // The attribute read as a whole int or float (Number); 0 after recording the expected-kind
    // error when it is missing or no such number.
    template <class Number> Number NumberValue( const char* name, const char* kind );

    TiXmlNode* m_stack[kMaxDepth +
                       2]; // [0] document; [d] element entered at depth d; [depth + 1] last child entered
    s32 m_depth = 0;       // entered elements
    TiXmlElement* m_current = nullptr; // attribute reads go here; null when none
    bool m_hasError = false;
    String_c m_fileName;  // for messages
    String_c m_errorText; // the first error
    int m_errorLine = 0;  // line of the element the first error concerns
};

} // namespace kel

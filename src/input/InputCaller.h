#pragma once
// What a caller of the input callback layer implements: the records it wants, chosen by
// layer, device, id, axis and event kind, and the callback that gets them. Callers
// belong to the callback layer once added.

#include "core/container/IList.h"
#include "input/InputInformation.h"

namespace kel
{

struct InputFilter_s
{
    int layer = 0;                // 0..2
    int device = kInputDeviceAny; // an InputDevice_e
    int id = -1;                  // -1 for any id
    bool axis = false;            // wants gamepad axis records rather than buttons
    int event = kInputEventNone;  // an InputEvent_e; kInputEventNone for any kind
    int tag[2] = {};              // two numbers of the owner's; they tell callers of one owner apart
};

class InputCaller_c : public IListNode_c
{
public:
    // owner names the object the caller serves.
    InputCaller_c( void* owner, const InputFilter_s& filter ) : m_filter( filter ), m_owner( owner ) {}
    virtual ~InputCaller_c() = default;

    virtual void Callback( InputInformation_c& record ) = 0;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled( bool enabled ) { m_enabled = enabled; }
    const InputFilter_s& GetFilter() const { return m_filter; }
    void* GetOwner() const { return m_owner; }
    TouchElement_c* GetTouchElement() const { return m_touchElement; }
    void SetTouchElement( TouchElement_c* element ) { m_touchElement = element; }
    bool IsRemoved() const { return m_removed; }
    void SetRemoved( bool removed ) { m_removed = removed; }

private:
    bool m_enabled = true;
    InputFilter_s m_filter;
    void* m_owner;                            // the object served, compared only
    TouchElement_c* m_touchElement = nullptr; // its touch-sensitive region, or null
    bool m_removed = false;                   // deleted at the end of the next update
};

} // namespace kel

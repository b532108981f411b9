/*
 * Turns the keys, mouse buttons, gamepad and touch elements of a frame into records and offers
 * them to registered callers. Update runs the cycle: MakeRecords moves records from the pool to
 * the frame's list, Dispatch filters them through Wants and calls back, the records return to the
 * pool, and only then do the active caller lists change. Adding goes to m_pending and removing
 * only sets a mark, which leaves m_active intact while callbacks run. Touch elements are owned
 * here but also known to the input system's collection, callers and records, so deleting one
 * clears those links first.
 */
#include "input/InputInterfaceSystem.h"

#include "input/Gamepad.h"
#include "input/InputSystem.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/PinchGestureRecogniser.h"
#include "input/TouchElement.h"
#include "input/TouchElementCollection.h"
#include "input/Touchpad.h"

#include <cmath>

namespace kel
{

namespace
{
constexpr int kFirstKeyRecord = 1; // key codes that make records
constexpr int kLastKeyRecord = 236;
constexpr float kAxisRecordMinimum = 5e-5f; // axis magnitudes above this make records

// Decides whether a newly added caller is the same as a removed one. The tags keep an owner's
// callers apart: two that differ only in tags { 1, 0 } and { 1, 1 } do not match.
bool SameCaller( const InputFilter_s& a, const InputFilter_s& b, const void* ownerA, const void* ownerB )
{
    return ownerA == ownerB && a.id == b.id && a.event == b.event && a.device == b.device &&
           a.tag[0] == b.tag[0] && a.tag[1] == b.tag[1] && a.layer == b.layer;
}

bool HasTouchRegion( const InputCaller_c& caller )
{
    const int device = caller.GetFilter().device;
    return ( device == kInputDeviceTouch || device == kInputDeviceAny ) && caller.GetTouchElement();
}

// A record must pass each test in turn; -1, kInputDeviceAny and kInputEventNone let any value
// through. The axis flag has no such wildcard, so a caller for any device with axis false never
// gets gamepad axis records.
bool Wants( const InputCaller_c& caller, const InputInformation_c& record, int currentLayer )
{
    const InputFilter_s& filter = caller.GetFilter();
    if ( !caller.IsEnabled() || filter.layer > currentLayer || record.IsConsumed() || caller.IsRemoved() )
        return false;
    if ( filter.device != kInputDeviceAny && filter.device != record.GetDevice() )
        return false;
    if ( filter.id != -1 && filter.id != record.GetId() )
        return false;
    if ( filter.axis != record.IsAxis() )
        return false;
    if ( filter.event != kInputEventNone && filter.event != record.GetEvent() )
        return false;
    // Matching is by position, not by element, so a touch record made by an overlapping element
    // also passes when its point lies inside this rectangle.
    if ( filter.device == kInputDeviceTouch && caller.GetTouchElement() )
        return caller.GetTouchElement()->GetRectangle().IsPointInside( { record.GetX(), record.GetY() } );
    return true;
}

bool HasTouchpad( const InputSystem_c* input )
{
    return input && ( input->GetTouchpad() || input->GetAutotestTouchpad() );
}
} // namespace

InputInterfaceSystem_c* InputInterfaceSystem_c::Create()
{
    InputInterfaceSystem_c* system = new InputInterfaceSystem_c;
    if ( !system->Initialise() )
    {
        delete system;
        return nullptr;
    }
    system->RegisterSystem( true );
    return system;
}

// Defined here and not in the header because the unique_ptr member needs the complete
// PinchGestureRecogniser_c.
InputInterfaceSystem_c::InputInterfaceSystem_c() = default;

InputInterfaceSystem_c::~InputInterfaceSystem_c()
{
    for ( int layer = 0; layer < kInputLayerCount; ++layer )
    {
        m_pending[layer].DeleteAll();
        m_active[layer].DeleteAll();
    }
    m_frameRecords.DeleteAll();
    m_recordPool.DeleteAll();
    m_touchElements.DeleteAll();
}

bool InputInterfaceSystem_c::Initialise()
{
    for ( int i = 0; i < kRecordPoolSize; ++i )
        m_recordPool.PushBack( new InputInformation_c );
    m_pinch = std::make_unique<PinchGestureRecogniser_c>();
    return true;
}

void InputInterfaceSystem_c::Update( [[maybe_unused]] float seconds )
{
    MakeRecords();
    Dispatch();
    // PushBack takes the record out of the frame's list as it joins the pool, which is what ends
    // this loop. Without this step the 32 records would be used up and later input dropped.
    while ( InputInformation_c* record = m_frameRecords.Head() )
        m_recordPool.PushBack( record );
    // Pending callers join before removed ones go, so that re-adding a removed caller revives it.
    MergePendingCallers();
    DeleteRemovedCallers();
    if ( m_pinch )
        m_pinch->ProcessInput();
}

bool InputInterfaceSystem_c::AddCaller( InputCaller_c* caller )
{
    const int layer = caller->GetFilter().layer;
    // kInputLayerAll is 3 and so is refused here too. After false the caller's pointer is dead and
    // must not be used.
    if ( layer < 0 || layer >= kInputLayerCount )
    {
        delete caller;
        return false;
    }
    m_pending[layer].PushBack( caller );
    return true;
}

// Moves the record from the pool to the frame's list. Reset clears what its last use left, such as
// a consumed mark that would hide it from callers.
InputInformation_c* InputInterfaceSystem_c::TakeRecord()
{
    InputInformation_c* record = m_recordPool.Head();
    if ( !record )
        return nullptr;
    record->Reset();
    m_frameRecords.PushBack( record );
    return record;
}

void InputInterfaceSystem_c::Dispatch()
{
    if ( m_currentLayer < 0 || m_currentLayer >= kInputLayerCount )
        return;
    for ( int layer = kInputLayerCount - 1; layer >= m_currentLayer; --layer )
    {
        for ( InputCaller_c* caller : m_active[layer] )
        {
            for ( InputInformation_c* record : m_frameRecords )
            {
                if ( record->IsConsumed() )
                    break;
                // Wants is asked again for each record, so a caller that a callback has just
                // disabled or marked removed gets nothing more, even in this frame.
                if ( Wants( *caller, *record, m_currentLayer ) )
                    caller->Callback( *record );
                if ( record->IsConsumed() )
                    break;
            }
        }
    }
}

void InputInterfaceSystem_c::MergePendingCallers()
{
    for ( int layer = 0; layer < kInputLayerCount; ++layer )
    {
        while ( InputCaller_c* pending = m_pending[layer].Head() )
        {
            InputCaller_c* revived = nullptr;
            for ( InputCaller_c* active : m_active[layer] )
            {
                if ( active->IsRemoved() && SameCaller( active->GetFilter(), pending->GetFilter(),
                                                        active->GetOwner(), pending->GetOwner() ) )
                {
                    revived = active;
                    break;
                }
            }
            if ( revived )
            {
                // The old caller keeps its place in the dispatch order and the new one is deleted,
                // so a pointer kept to the newly added caller is no longer valid.
                revived->SetRemoved( false );
                delete pending;
            }
            else
            {
                m_active[layer].PushBack( pending );
            }
        }
    }
}

void InputInterfaceSystem_c::DeleteRemovedCallers()
{
    for ( IList_c<InputCaller_c>& callers : m_active )
    {
        InputCaller_c* caller = callers.Head();
        while ( caller )
        {
            // Taken before the delete, which destroys the node that GetNext reads. The tail is
            // tested by itself, so GetNext is not relied on to mark the end.
            InputCaller_c* next =
                caller == callers.Tail() ? nullptr : static_cast<InputCaller_c*>( caller->GetNext() );
            if ( caller->IsRemoved() )
                delete caller;
            caller = next;
        }
    }
}

// Records are made in the order keyboard, mouse, gamepad, touch, and that order decides who loses
// when the pool runs dry: after 30 key changes in one frame only 2 records are left for the other
// devices.
void InputInterfaceSystem_c::MakeRecords()
{
    InputSystem_c* input = InputSystem_c::Get();
    if ( !input )
        return;
    // Down for a press, else up for a release; false once the pool is empty.
    auto edge = [this]( int device, int id, bool pressed, bool released ) -> InputInformation_c*
    {
        if ( !pressed && !released )
            return nullptr;
        InputInformation_c* record = TakeRecord();
        // A press wins over a release in the same frame: a key that did both gives one record,
        // Down with value 1, and no Up.
        if ( record )
            record->Set( device, pressed ? kInputEventDown : kInputEventUp, id, pressed ? 1.0f : 0.0f );
        return record;
    };
    if ( const Keyboard_c* keyboard = input->GetKeyboard() )
    {
        for ( int key = kFirstKeyRecord; key <= kLastKeyRecord; ++key )
            edge( kInputDeviceKeyboard, key, keyboard->IsKeyPressed( key ), keyboard->IsKeyReleased( key ) );
    }
    if ( const Mouse_c* mouse = input->GetMouse() )
    {
        for ( int button = 0; button < Mouse_c::kButtonCount; ++button )
        {
            InputInformation_c* record = edge( kInputDeviceMouse, button, mouse->IsButtonPressed( button ),
                                               mouse->IsButtonReleased( button ) );
            if ( record )
                record->SetPosition( float( mouse->GetPosition( Mouse_c::kAxisX ) ),
                                     float( mouse->GetPosition( Mouse_c::kAxisY ) ) );
        }
    }
    if ( const Gamepad_c* gamepad = input->GetGamepad( 0 ) )
    {
        for ( int button = 0; button < Gamepad_c::kButtonCount; ++button )
            edge( kInputDeviceGamepad, button, gamepad->IsButtonPressed( button ),
                  gamepad->IsButtonReleased( button ) );
        for ( int axis = 0; axis < Gamepad_c::kAxisCount; ++axis )
        {
            const float value = gamepad->GetAxis( axis );
            // An axis makes a record in every frame it is off centre, not just on a change: -0.3
            // gives Down with value -0.3. At rest it makes none, so callers are not told of a
            // return to 0.
            if ( std::fabs( value ) <= kAxisRecordMinimum )
                continue;
            if ( InputInformation_c* record = TakeRecord() )
            {
                record->Set( kInputDeviceGamepad, kInputEventDown, axis, value );
                record->SetAxis( true );
            }
        }
    }
    if ( !HasTouchpad( input ) )
        return;
    for ( TouchElement_c* element : m_touchElements )
    {
        if ( !element->IsEnabled() )
            continue;
        int event;
        switch ( element->GetState() )
        {
        case kTouchElementPressed:
            event = kInputEventDown;
            break;
        case kTouchElementDragging:
            event = kInputEventDrag;
            break;
        case kTouchElementReleasedInside:
            event = kInputEventUp;
            break;
        // This continues the loop over the elements, so an element in another state makes no
        // record, and event is set whenever the code below is reached.
        default:
            continue;
        }
        if ( InputInformation_c* record = TakeRecord() )
        {
            // The id is -1, so a touch caller has to leave its filter's id at -1 to match. The
            // value is 1 for an up event too; only the event kind tells them apart.
            record->Set( kInputDeviceTouch, event, -1, 1.0f );
            record->SetPosition( element->GetLastTouchPosition().x, element->GetLastTouchPosition().y );
            record->SetTouchElement( element );
        }
    }
}

TouchElement_c* InputInterfaceSystem_c::AddTouchElement( InputCaller_c* caller, float left, float top,
                                                         float right, float bottom, bool draggable,
                                                         int layer )
{
    InputSystem_c* input = InputSystem_c::Get();
    if ( !HasTouchpad( input ) )
        return nullptr;
    // The rectangle takes its centre first and its size after: left 100 and right 300 give a
    // centre of 200 and a width of 200.
    Rectangle_c rectangle( { ( right - left ) / 2.0f + left, ( bottom - top ) / 2.0f + top } );
    rectangle.SetSize( right - left, bottom - top );
    TouchElement_c* element = new TouchElement_c( rectangle, draggable, layer );
    m_touchElements.PushBack( element );
    input->GetTouchElementCollection().AddTouchElement( element );
    caller->SetTouchElement( element );
    return element;
}

void InputInterfaceSystem_c::RemoveTouchElement( TouchElement_c* element )
{
    const int layer = element->GetLayer();
    if ( layer >= 0 && layer < kInputLayerCount )
    {
        // Marking has to come before DeleteTouchElement, which clears the pointers that this
        // search compares.
        for ( IList_c<InputCaller_c>* callers : { &m_pending[layer], &m_active[layer] } )
        {
            for ( InputCaller_c* caller : *callers )
            {
                if ( caller->GetTouchElement() == element )
                    caller->SetRemoved( true );
            }
        }
    }
    DeleteTouchElement( element );
}

void InputInterfaceSystem_c::DeleteTouchElement( TouchElement_c* element )
{
    element->SetEnabled( false );
    if ( InputSystem_c* input = InputSystem_c::Get() )
        input->GetTouchElementCollection().RemoveTouchElement( element );
    // Nothing may point at the element once it is gone.
    for ( int layer = 0; layer < kInputLayerCount; ++layer )
    {
        for ( IList_c<InputCaller_c>* callers : { &m_pending[layer], &m_active[layer] } )
        {
            for ( InputCaller_c* caller : *callers )
            {
                if ( caller->GetTouchElement() == element )
                    caller->SetTouchElement( nullptr );
            }
        }
    }
    // A callback can delete an element while this frame's records are still being handed out, so
    // the records must let go of it as well.
    for ( InputInformation_c* record : m_frameRecords )
    {
        if ( record->GetTouchElement() == element )
            record->SetTouchElement( nullptr );
    }
    delete element;
}

void InputInterfaceSystem_c::EnableTouchElement( TouchElement_c* element )
{
    SetTouchElementEnabled( element, true );
}

void InputInterfaceSystem_c::DisableTouchElement( TouchElement_c* element )
{
    SetTouchElementEnabled( element, false );
}

// Disabling takes the element out of the input system's collection but leaves it in
// m_touchElements, where MakeRecords skips it by its flag.
void InputInterfaceSystem_c::SetTouchElementEnabled( TouchElement_c* element, bool enabled )
{
    element->SetEnabled( enabled );
    InputSystem_c* input = InputSystem_c::Get();
    if ( !input )
        return;
    if ( enabled )
        input->GetTouchElementCollection().AddTouchElement( element );
    else
        input->GetTouchElementCollection().RemoveTouchElement( element );
}

void InputInterfaceSystem_c::EnableCallbacks( const void* owner )
{
    if ( InputInterfaceSystem_c* system = Get() )
        system->SetCallbacksEnabled( owner, true );
}

void InputInterfaceSystem_c::DisableCallbacks( const void* owner )
{
    if ( InputInterfaceSystem_c* system = Get() )
        system->SetCallbacksEnabled( owner, false );
}

void InputInterfaceSystem_c::SetCallbacksEnabled( const void* owner, bool enabled )
{
    // Pending callers are covered as well, so one added and disabled in the same frame joins the
    // active list already disabled.
    for ( IList_c<InputCaller_c>* lists : { m_active, m_pending } )
    {
        for ( int layer = 0; layer < kInputLayerCount; ++layer )
        {
            for ( InputCaller_c* caller : lists[layer] )
            {
                if ( caller->GetOwner() != owner )
                    continue;
                if ( HasTouchRegion( *caller ) )
                    SetTouchElementEnabled( caller->GetTouchElement(), enabled );
                caller->SetEnabled( enabled );
            }
        }
    }
}

void InputInterfaceSystem_c::RemoveCallbacks( const void* owner, int layer )
{
    InputInterfaceSystem_c* system = Get();
    if ( !system )
        return;
    for ( IList_c<InputCaller_c>* lists : { system->m_active, system->m_pending } )
    {
        for ( int list = 0; list < kInputLayerCount; ++list )
        {
            for ( InputCaller_c* caller : lists[list] )
            {
                if ( caller->GetOwner() != owner ||
                     ( layer != kInputLayerAll && caller->GetFilter().layer != layer ) )
                    continue;
                // DeleteTouchElement clears the pointer in every caller sharing the element, so
                // those met later fail HasTouchRegion and the element is not deleted twice.
                if ( HasTouchRegion( *caller ) )
                    system->DeleteTouchElement( caller->GetTouchElement() );
                caller->SetRemoved( true );
            }
        }
    }
}

float InputInterfaceSystem_c::GetMouseMovement( int axis ) const
{
    const InputSystem_c* input = InputSystem_c::Get();
    const Mouse_c* mouse = input ? input->GetMouse() : nullptr;
    return mouse ? mouse->GetMovement( axis ) : 0.0f;
}

int InputInterfaceSystem_c::GetMousePosition( int axis ) const
{
    const InputSystem_c* input = InputSystem_c::Get();
    const Mouse_c* mouse = input ? input->GetMouse() : nullptr;
    return mouse ? mouse->GetPosition( axis ) : 0;
}

VirtualKeyboard_c* InputInterfaceSystem_c::GetVirtualKeyboard() const
{
    const InputSystem_c* input = InputSystem_c::Get();
    return input ? input->GetVirtualKeyboard() : nullptr;
}

} // namespace kel

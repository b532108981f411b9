/*
 * Checks how InputInterfaceSystem_c turns device changes into records and hands them to callers.
 * Each frame updates the input system first and the callback layer second; the layer then walks
 * its callers and gives each the records that its filter and the current layer allow. A caller
 * joins during the update after it is added, so tests run a frame before they make input. The
 * layer deletes removed callers at the end of an update, which limits how long a test may keep a
 * pointer to one.
 */
#include "input/InputInterfaceSystem.h"

#include "FakeDevices.h"
#include "input/InputSystem.h"
#include "input/TouchElement.h"
#include "input/Touchpad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kel;
using namespace kel_test;

namespace
{
// A copy of the record's fields, because the records themselves go back to a pool after the frame.
// The values pass through unchanged, so exact float comparison is enough.
struct Seen_s
{
    int device;
    int event;
    int id;
    float value;
    bool operator==( const Seen_s& other ) const
    {
        return device == other.device && event == other.event && id == other.id && value == other.value;
    }
};

// Logs what it gets; an action may act on each record.
class Caller_c : public InputCaller_c
{
public:
    // The counter is optional; when given it must outlive the caller, whose destructor writes to
    // it.
    Caller_c( void* owner, const InputFilter_s& filter, int* deleted = nullptr )
        : InputCaller_c( owner, filter ), m_deleted( deleted )
    {
    }
    ~Caller_c() override
    {
        if ( m_deleted )
            ++*m_deleted;
    }
    void Callback( InputInformation_c& record ) override
    {
        seen.push_back( { record.GetDevice(), record.GetEvent(), record.GetId(), record.GetValue() } );
        // The record is logged before the action runs, so a record that the action consumes still
        // shows in seen.
        if ( action )
            action( record );
    }
    std::vector<Seen_s> seen;
    std::function<void( InputInformation_c& )> action;

private:
    int* m_deleted;
};

// The defaults are the widest filter for buttons: id -1 takes each id and kInputEventNone each
// event. Axis records come only with axis set to true, which in turn leaves the button records
// out.
InputFilter_s Filter( int device, int id = -1, int event = kInputEventNone, bool axis = false, int layer = 0 )
{
    InputFilter_s filter;
    filter.layer = layer;
    filter.device = device;
    filter.id = id;
    filter.event = event;
    filter.axis = axis;
    return filter;
}

class InputInterfaceSystemTest : public ::testing::Test
{
protected:
    InputInterfaceSystemTest()
    {
        m_input.SetKeyboard( keyboard );
        m_input.SetMouse( mouse );
        m_input.SetGamepad( 0, gamepad );
        m_layer.Initialise();
    }

    // One frame: the devices, then the callback layer.
    void Frame()
    {
        m_input.Update( 1.0f / 60.0f );
        m_layer.Update( 1.0f / 60.0f );
    }
    // A caller on the layer; a counted one adds its deletion to m_deletedCount.
    Caller_c* Add( const InputFilter_s& filter, bool counted = false, void* owner = nullptr )
    {
        // Without an owner the fixture's own address serves. Owners are only identities here, used
        // to remove or disable callers as a group.
        Caller_c* caller = new Caller_c( owner ? owner : this, filter, counted ? &m_deletedCount : nullptr );
        EXPECT_TRUE( m_layer.AddCaller( caller ) );
        return caller;
    }

    // Callers deleted so far. Declared first, so it outlives the callers that m_layer deletes.
    int m_deletedCount = 0;
    InputSystem_c m_input;
    FakeKeyboard_c* keyboard = new FakeKeyboard_c;
    FakeMouse_c* mouse = new FakeMouse_c;
    FakeGamepad_c* gamepad = new FakeGamepad_c;
    // Declared last and so destroyed first, while m_input and the deletion counter still exist.
    InputInterfaceSystem_c m_layer;
};
} // namespace

TEST_F( InputInterfaceSystemTest, NothingIsDispatchedOnTheLayerOfEveryLayer )
{
    // The layer starts on kInputLayerAll, which works as "dispatch nothing" when it is the current
    // layer.
    Caller_c* caller = Add( Filter( kInputDeviceAny ) );
    Frame(); // the caller joins
    keyboard->down = { 30 };
    Frame();
    EXPECT_EQ( m_layer.GetCurrentLayer(), kInputLayerAll );
    EXPECT_TRUE( caller->seen.empty() );

    // The frame's records went back to the pool: a full frame still comes through.
    m_layer.SetCurrentLayer( kInputLayer0 );
    // Key 30 went down while nothing was dispatched, and that record is not replayed. Releasing it
    // gives the caller one up record with value 0.
    keyboard->down = {};
    Frame();
    EXPECT_EQ( caller->seen, ( std::vector<Seen_s>{ { kInputDeviceKeyboard, kInputEventUp, 30, 0.0f } } ) );
}

TEST_F( InputInterfaceSystemTest, AFrameKeepsItsFirstThirtyTwoRecords )
{
    m_layer.SetCurrentLayer( kInputLayer0 );
    Caller_c* caller = Add( Filter( kInputDeviceAny ) );
    Frame();
    // Forty keys and a mouse button make 41 changes for 32 records. The keyboard comes first in
    // ascending key order, so keys 1 to 32 get through and the mouse button is dropped with keys
    // 33 to 40.
    for ( int key = 1; key <= 40; ++key )
        keyboard->down.insert( key );
    mouse->down = { 0 };
    Frame();
    ASSERT_EQ( caller->seen.size(), size_t( InputInterfaceSystem_c::kRecordPoolSize ) );
    for ( int i = 0; i < InputInterfaceSystem_c::kRecordPoolSize; ++i )
        EXPECT_EQ( caller->seen[i], ( Seen_s{ kInputDeviceKeyboard, kInputEventDown, i + 1, 1.0f } ) );
}

TEST_F( InputInterfaceSystemTest, CallersGetTheRecordsTheirFiltersAllow )
{
    m_layer.SetCurrentLayer( kInputLayer0 );
    const Seen_s key = { kInputDeviceKeyboard, kInputEventDown, 30, 1.0f };
    const Seen_s button = { kInputDeviceMouse, kInputEventDown, 0, 1.0f };
    const Seen_s padButton = { kInputDeviceGamepad, kInputEventDown, 0, 1.0f };
    const Seen_s padAxis = { kInputDeviceGamepad, kInputEventDown, 1, 0.5f };
    const Seen_s keyUp = { kInputDeviceKeyboard, kInputEventUp, 31, 0.0f };
    struct Case_s
    {
        const char* name;
        InputFilter_s filter;
        bool enabled;
        std::vector<Seen_s> expected;
    };
    // The expected lists are in dispatch order: the keyboard by key code, with downs and ups
    // mixed, then the mouse, then the gamepad. Key 30's down therefore precedes key 31's up.
    const Case_s cases[] = {
        { "any", Filter( kInputDeviceAny ), true, { key, keyUp, button, padButton } },
        { "keyboard", Filter( kInputDeviceKeyboard ), true, { key, keyUp } },
        { "id 0", Filter( kInputDeviceAny, 0 ), true, { button, padButton } },
        { "downs", Filter( kInputDeviceAny, -1, kInputEventDown ), true, { key, button, padButton } },
        { "ups", Filter( kInputDeviceAny, -1, kInputEventUp ), true, { keyUp } },
        { "drags", Filter( kInputDeviceAny, -1, kInputEventDrag ), true, {} },
        { "axes", Filter( kInputDeviceGamepad, -1, kInputEventNone, true ), true, { padAxis } },
        { "disabled", Filter( kInputDeviceAny ), false, {} },
        { "layer above", Filter( kInputDeviceAny, -1, kInputEventNone, false, 1 ), true, {} },
    };
    std::vector<Caller_c*> callers;
    for ( const Case_s& test : cases )
    {
        callers.push_back( Add( test.filter ) );
        callers.back()->SetEnabled( test.enabled );
    }
    // Key 31 goes down in the frame in which the callers join, so none of them sees it. Its
    // release in the next frame supplies the up record.
    keyboard->down = { 31 };
    Frame();
    keyboard->down = { 30 };
    mouse->down = { 0 };
    gamepad->down = { 0 };
    // An axis record carries the axis index as its id and the position as its value, here id 1 and
    // 0.5, and its event is a down.
    gamepad->axes[1] = 0.5f;
    gamepad->axes[2] = 4e-5f; // too small for a record
    Frame();
    for ( size_t i = 0; i < callers.size(); ++i )
        EXPECT_EQ( callers[i]->seen, cases[i].expected ) << cases[i].name;
}

TEST_F( InputInterfaceSystemTest, AConsumedRecordEndsTheWalkOfEveryLaterCaller )
{
    m_layer.SetCurrentLayer( kInputLayer0 );
    Caller_c* keys = Add( Filter( kInputDeviceKeyboard ) );
    keys->action = []( InputInformation_c& record ) { record.Consume(); };
    Caller_c* any = Add( Filter( kInputDeviceAny ) );
    Frame();
    keyboard->down = { 30, 31 };
    mouse->down = { 0 };
    Frame();
    // The first caller stops at the record it consumed; the second at that same record.
    EXPECT_EQ( keys->seen.size(), 1u );
    // The mouse record behind the consumed one is not reached either, although this caller's
    // filter allows it.
    EXPECT_TRUE( any->seen.empty() );
}

TEST_F( InputInterfaceSystemTest, ReAddingARemovedCallerRevivesIt )
{
    m_layer.SetCurrentLayer( kInputLayer0 );
    int owner = 0;
    // The same owner address and an equal filter are what make a later caller the twin of this
    // one.
    Caller_c* kept = Add( Filter( kInputDeviceKeyboard ), true, &owner );
    Add( Filter( kInputDeviceMouse ), true, &owner );
    Frame();

    int calls = 0;
    kept->action = [&calls]( InputInformation_c& ) { ++calls; };
    InputInterfaceSystem_c::RemoveCallbacks( &owner, kInputLayerAll );
    keyboard->down = { 30 };
    Frame();
    EXPECT_EQ( calls, 0 );          // removed callers get nothing
    EXPECT_EQ( m_deletedCount, 2 ); // and are deleted at the end of the update

    // The first caller was deleted in the frame above, so the pointer has to be replaced before it
    // is used again.
    kept = Add( Filter( kInputDeviceKeyboard ), true, &owner );
    Frame();
    // No frame runs between this removal and the next Add. The removed caller is only marked and
    // still exists, so the twin can revive it; an update in between would have deleted it.
    InputInterfaceSystem_c::RemoveCallbacks( &owner, kInputLayer0 );
    Add( Filter( kInputDeviceKeyboard ), true, &owner ); // its twin
    Frame();
    EXPECT_EQ( m_deletedCount, 3 ); // the twin, not the caller it matched
    keyboard->down = {};
    Frame();
    // Key 30 was held all along, so the revived caller has no down record, only this release.
    EXPECT_EQ( kept->seen, ( std::vector<Seen_s>{ { kInputDeviceKeyboard, kInputEventUp, 30, 0.0f } } ) );
}

// This is a plain TEST without the fixture, because the first two calls must run while no
// InputInterfaceSystem_c exists.
TEST( InputInterfaceSystem, OwnerCallsNeedASystemAndCallersARealLayer )
{
    int owner = 0;
    InputInterfaceSystem_c::RemoveCallbacks( &owner, kInputLayerAll ); // no system: nothing happens
    InputInterfaceSystem_c::DisableCallbacks( &owner );
    InputInterfaceSystem_c layer;
    // Layers 3 and -1 are both refused at AddCaller, before any update; layers 0 and 1 are
    // accepted elsewhere in these tests.
    EXPECT_FALSE(
        layer.AddCaller( new Caller_c( &owner, Filter( kInputDeviceAny, -1, kInputEventNone, false, 3 ) ) ) );
    EXPECT_FALSE( layer.AddCaller(
        new Caller_c( &owner, Filter( kInputDeviceAny, -1, kInputEventNone, false, -1 ) ) ) );
}

TEST_F( InputInterfaceSystemTest, TouchCallersGetTheRecordsOfTheirElements )
{
    Touchpad_c touchpad;
    InputFilter_s touch = Filter( kInputDeviceTouch );
    // This caller may live on the stack because it is not added to the layer, which would delete
    // it.
    Caller_c outside( this, touch );
    EXPECT_EQ( m_layer.AddTouchElement( &outside, 0, 0, 10, 10, false, 0 ), nullptr ); // no touchpad yet

    m_input.SetAutotestTouchpad( &touchpad );
    m_layer.SetCurrentLayer( kInputLayer0 );
    Caller_c* inside = Add( touch, true );
    TouchElement_c* element = m_layer.AddTouchElement( inside, 0, 0, 10, 10, false, 0 );
    ASSERT_NE( element, nullptr );
    // The element is given by its corners, so 0 to 10 puts the centre at 5.
    EXPECT_EQ( element->GetRectangle().GetPosition().x, 5.0f );
    Caller_c* elsewhere = Add( touch );
    m_layer.AddTouchElement( elsewhere, 20, 0, 30, 10, false, 0 );
    Frame();

    // The element's caller deletes the element from inside its callback.
    int calls = 0;
    inside->action = [this, &calls, element]( InputInformation_c& record )
    {
        ++calls;
        EXPECT_EQ( record.GetDevice(), kInputDeviceTouch );
        EXPECT_EQ( record.GetEvent(), kInputEventDown );
        EXPECT_EQ( record.GetX(), 5.0f );
        EXPECT_EQ( record.GetTouchElement(), element );
        // Removing the element clears the pointer in the record being dispatched, so later readers
        // of that record get null and not a deleted element. The caller itself must survive until
        // its callback has returned.
        m_layer.RemoveTouchElement( element );
        EXPECT_EQ( record.GetTouchElement(), nullptr );
    };
    touchpad.RegisterTouch( 1, 5, 5 );
    Frame();
    // The counter is checked here because inside has already been deleted by the update and its
    // seen list must not be read.
    EXPECT_EQ( calls, 1 );
    EXPECT_TRUE( elsewhere->seen.empty() );
    EXPECT_EQ( m_deletedCount, 1 ); // marked removed by the element's removal, deleted by the update
    EXPECT_EQ( m_input.GetTouchElementCollection().GetNumberOfTouchElements(), 1 );
    // The touchpad is a local that dies before the fixture's m_input, so the pointer has to be
    // taken back first.
    m_input.SetAutotestTouchpad( nullptr );
}

TEST_F( InputInterfaceSystemTest, DisablingAnOwnersCallbacksTakesTheirElementsOutOfTheInputSystem )
{
    Touchpad_c touchpad;
    m_input.SetAutotestTouchpad( &touchpad );
    int owner = 0;
    Caller_c* caller = Add( Filter( kInputDeviceTouch ), false, &owner );
    TouchElement_c* element = m_layer.AddTouchElement( caller, 0, 0, 10, 10, true, 0 );
    // Disabling takes the element out of the collection but keeps it alive, so enabling can put
    // the same one back.
    InputInterfaceSystem_c::DisableCallbacks( &owner );
    EXPECT_FALSE( caller->IsEnabled() );
    EXPECT_FALSE( element->IsEnabled() );
    EXPECT_EQ( m_input.GetTouchElementCollection().GetNumberOfTouchElements(), 0 );
    InputInterfaceSystem_c::EnableCallbacks( &owner );
    EXPECT_TRUE( caller->IsEnabled() );
    EXPECT_EQ( m_input.GetTouchElementCollection().GetNumberOfTouchElements(), 1 );

    InputInterfaceSystem_c::RemoveCallbacks( &owner, kInputLayer0 );
    // No update follows the removal, so the caller still exists and can be asked; its element is
    // already gone.
    EXPECT_EQ( caller->GetTouchElement(), nullptr );
    EXPECT_EQ( m_input.GetTouchElementCollection().GetNumberOfTouchElements(), 0 );
    m_input.SetAutotestTouchpad( nullptr );
}

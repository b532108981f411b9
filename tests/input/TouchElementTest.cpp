/*
 * Steps touch elements through their states: idle, pressed, held, dragging and the two kinds of
 * release. ProcessTouch gives an element a point, and the following Update picks the next state by
 * whether a touch on the element arrived, so an Update without one ends the press. The last tests
 * cover input layers and the collection, which refers to elements it does not own.
 */
#include "input/TouchElement.h"
#include "input/InputInterfaceSystem.h"
#include "input/TouchElementCollection.h"

#include <gtest/gtest.h>

using kel::Rectangle_c;
using kel::TouchElement_c;

namespace
{
Rectangle_c Box( float x, float y, float width, float height )
{
    Rectangle_c box( { x, y } );
    box.SetSize( width, height );
    return box;
}

// Touches the element at a point and steps it one frame.
void Frame( TouchElement_c& element, float x, float y )
{
    element.ProcessTouch( x, y );
    element.Update( 0.1f );
}
} // namespace

TEST( TouchElement, PressHoldDragReleaseOutsideThenIdle )
{
    TouchElement_c element( Box( 0.0f, 0.0f, 100.0f, 100.0f ), false, kel::kInputLayerAll );
    Frame( element, 0.0f, 0.0f );
    EXPECT_EQ( element.GetState(), kel::kTouchElementPressed );
    // The step that enters the state starts its time at zero; the 0.1 s of that frame is not
    // counted.
    EXPECT_EQ( element.GetTimeInState(), 0.0f );
    Frame( element, 0.0f, 0.0f );
    EXPECT_EQ( element.GetState(), kel::kTouchElementHeld );
    Frame( element, 16.0f, 0.0f ); // exactly 16 units: still held
    EXPECT_EQ( element.GetState(), kel::kTouchElementHeld );
    // This is only 1 unit from the previous touch, so the 16 units are measured from where the
    // press began.
    Frame( element, 17.0f, 0.0f );
    EXPECT_EQ( element.GetState(), kel::kTouchElementDragging );
    EXPECT_EQ( element.GetPreviousState(), kel::kTouchElementHeld );
    EXPECT_EQ( element.GetRectangle().GetPosition().x, 0.0f ); // not draggable

    // The element moves while the last touch stays at 17, so the release is judged against the
    // rectangle as it is now.
    element.SetPosition( { 500.0f, 0.0f } ); // the last touch now lies outside
    element.Update( 0.1f );
    EXPECT_EQ( element.GetState(), kel::kTouchElementReleasedOutside );
    element.Update( 0.1f );
    EXPECT_EQ( element.GetState(), kel::kTouchElementIdle );
    // Going idle puts the stored touch points back to -100, so the next press does not start from
    // an old position.
    EXPECT_EQ( element.GetLastTouchPosition().x, -100.0f );
    EXPECT_EQ( element.GetPreviousTouchPosition().y, -100.0f );
}

TEST( TouchElement, ReleasedInsideWhenTheLastTouchIsInside )
{
    TouchElement_c element( Box( 0.0f, 0.0f, 100.0f, 100.0f ), false, kel::kInputLayerAll );
    Frame( element, 5.0f, 5.0f );
    element.Update( 0.1f );
    EXPECT_EQ( element.GetState(), kel::kTouchElementReleasedInside );
    Frame( element, 500.0f, 5.0f ); // outside: not touched
    EXPECT_EQ( element.GetState(), kel::kTouchElementIdle );
}

TEST( TouchElement, DraggableFollowsTheTouch )
{
    TouchElement_c element( Box( 0.0f, 0.0f, 100.0f, 100.0f ), true, kel::kInputLayerAll );
    Frame( element, 0.0f, 0.0f );
    Frame( element, 0.0f, 0.0f );
    ASSERT_EQ( element.GetState(), kel::kTouchElementHeld );
    // The touch has moved only 5 units, well below the 16 that an element that is not draggable
    // needs, yet dragging starts at once and the rectangle moves by the same 3 and 4.
    Frame( element, 3.0f, 4.0f );
    EXPECT_EQ( element.GetState(), kel::kTouchElementDragging );
    EXPECT_EQ( element.GetRectangle().GetPosition().x, 3.0f );
    EXPECT_EQ( element.GetRectangle().GetPosition().y, 4.0f );
}

TEST( TouchElement, IdleBelowTheCallbackLayersCurrentLayer )
{
    // The elements are never handed this object; its current layer applies to them simply because
    // it exists while they are stepped.
    kel::InputInterfaceSystem_c layers;
    layers.SetCurrentLayer( kel::kInputLayer0 );
    TouchElement_c upper( Box( 0.0f, 0.0f, 10.0f, 10.0f ), false, kel::kInputLayer1 );
    TouchElement_c same( Box( 0.0f, 0.0f, 10.0f, 10.0f ), false, kel::kInputLayer0 );
    TouchElement_c every( Box( 0.0f, 0.0f, 10.0f, 10.0f ), false, kel::kInputLayerAll );
    // The three get the same touch and differ only in layer, so the layer alone keeps the first
    // one idle.
    for ( TouchElement_c* element : { &upper, &same, &every } )
        Frame( *element, 1.0f, 1.0f );
    EXPECT_EQ( upper.GetState(), kel::kTouchElementIdle );
    EXPECT_EQ( same.GetState(), kel::kTouchElementPressed );
    EXPECT_EQ( every.GetState(), kel::kTouchElementPressed );
}

TEST( TouchElementCollection, DropsDestroyedElements )
{
    kel::TouchElementCollection_c collection;
    TouchElement_c kept( Box( 0.0f, 0.0f, 10.0f, 10.0f ), false, kel::kInputLayerAll );
    TouchElement_c* gone = new TouchElement_c( Box( 0.0f, 0.0f, 10.0f, 10.0f ), false, kel::kInputLayerAll );
    collection.AddTouchElement( gone );
    collection.AddTouchElement( &kept );
    // Destroying an element turns its entry into null but leaves it in the list. The next update
    // removes it, and the kept element moves from index 1 to 0.
    delete gone;
    EXPECT_EQ( collection.GetTouchElement( 0 ), nullptr );
    collection.UpdateTouchElements( 0.1f );
    ASSERT_EQ( collection.GetNumberOfTouchElements(), 1 );
    EXPECT_EQ( collection.GetTouchElement( 0 ), &kept );
    EXPECT_EQ( kept.GetState(), kel::kTouchElementIdle );
    EXPECT_EQ( collection.GetTouchElement( 5 ), nullptr );

    EXPECT_TRUE( collection.RemoveTouchElement( &kept ) );
    EXPECT_FALSE( collection.RemoveTouchElement( &kept ) );
    EXPECT_EQ( collection.GetNumberOfTouchElements(), 0 );
}

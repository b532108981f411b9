#pragma once
// A rectangular touch-sensitive region. Touches inside it mark it touched; its update
// moves it through idle, pressed, held, dragging and released, and a draggable element
// follows the touch. Weak pointers to it read null once it is destroyed.

#include "core/container/IList.h"
#include "core/container/WeakPtr.h"
#include "core/maths/Rectangle.h"

namespace kel
{

enum TouchElementState_e
{
    kTouchElementNone = 0, // never updated
    kTouchElementIdle = 1,
    kTouchElementPressed = 2,
    kTouchElementHeld = 3,
    kTouchElementReleasedInside = 4,
    kTouchElementDragging = 5,
    kTouchElementReleasedOutside = 6,
};

class TouchElement_c : public IListNode_c, public WeakPtrTarget_c
{
public:
    typedef Shape_c::Point_t Point_t;
    static constexpr float kDragStartDistanceSquared = 256.0f; // 16 units from the press
    static constexpr Point_t kNoTouch = { -100.0f, -100.0f };  // positions while idle

    TouchElement_c() = default;
    // A rectangle of centre and size, on a layer (InputLayer_e).
    TouchElement_c( const Rectangle_c& rectangle, bool draggable, int layer );

    // Marks the element touched when the rectangle holds the point.
    void ProcessTouch( const Point_t& point );
    void ProcessTouch( int x, int y ) { ProcessTouch( Point_t{ float( x ), float( y ) } ); }
    void ProcessTouch( float x, float y ) { ProcessTouch( Point_t{ x, y } ); }
    // The per-frame state step (seconds since the last); clears touched.
    void Update( float seconds );
    // Moves the rectangle's centre by the offset, or to the point.
    void Move( const Point_t& offset );
    void SetPosition( const Point_t& centre ) { m_rectangle.SetPosition( centre ); }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled( bool enabled ) { m_enabled = enabled; }
    const Rectangle_c& GetRectangle() const { return m_rectangle; }
    void SetRectangle( const Rectangle_c& rectangle ) { m_rectangle = rectangle; }
    bool IsTouched() const { return m_touched; }
    int GetState() const { return m_state; }
    int GetPreviousState() const { return m_previousState; }
    float GetTimeInState() const { return m_time; }
    const Point_t& GetLastTouchPosition() const { return m_lastTouch; }
    const Point_t& GetPreviousTouchPosition() const { return m_previousTouch; }
    const Point_t& GetPressPosition() const { return m_pressPosition; }
    bool IsDraggable() const { return m_draggable; }
    void SetDraggable( bool draggable ) { m_draggable = draggable; }
    int GetLayer() const { return m_layer; }
    void SetLayer( int layer ) { m_layer = layer; }

private:
    void BecomeIdle();

    bool m_enabled = true;
    Rectangle_c m_rectangle;
    bool m_touched = false; // a touch lay inside since the last update
    int m_previousState = kTouchElementNone;
    int m_state = kTouchElementNone;
    float m_time = 0.0f; // seconds in the state
    Point_t m_lastTouch = {};
    Point_t m_previousTouch = {};
    Point_t m_pressPosition = {};
    bool m_draggable = false;
    int m_layer = 3; // every layer
};

} // namespace kel

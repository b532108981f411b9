#pragma once
// The touchpad: up to six touch points, each with a per-frame phase, mapped from raw
// positions into touchpad units by a viewport mapping. Touches that start inside a dead
// zone are kept but never counted and never reach a touch element.

#include "core/container/Vector.h"
#include "core/maths/Rectangle.h"

namespace kel
{

class TouchElement_c;
class TouchElementCollection_c;

enum TouchPhase_e
{
    kTouchPhaseNew = 0,   // registered since the last update
    kTouchPhaseBegan = 1, // first update after registration
    kTouchPhaseEnded = 2, // not registered before the last update
    kTouchPhaseHeld = 3,
};

struct TouchPoint_s
{
    typedef Shape_c::Point_t Point_t;

    int phase = kTouchPhaseNew;
    int id = 0; // chosen by whoever registers the touch
    Point_t position = {};
    Point_t startPosition = {}; // where it was first registered
    Point_t delta = {};         // position minus previous position at the last update
    float duration = 0.0f;      // seconds held, growing from its second update on
    bool inDeadZone = false;    // it started in a dead zone
    Point_t previousPosition = {};
    bool touched = false; // registered since the last update
};

class Touchpad_c
{
public:
    typedef Shape_c::Point_t Point_t;
    static constexpr int kMaxTouches = 6;

    Touchpad_c() = default;
    Touchpad_c( const Touchpad_c& ) = delete;
    Touchpad_c& operator=( const Touchpad_c& ) = delete;

    virtual ~Touchpad_c() = default;
    // Moves every touch on by one frame (seconds since the last), drops touches ended
    // a frame ago, then feeds the input system's touch elements.
    virtual void Update( float seconds );
    // Drops every touch.
    virtual void ResetTouchPoints() { m_touchCount = 0; }

    // Maps the viewport (x, y, width, height) in raw units onto 0..base width and
    // 0..base height. A size that gives no finite scale (zero) is refused, keeping the mapping.
    void SetViewport( float x, float y, float width, float height, float baseWidth, float baseHeight );
    // Raw units are touchpad units of the given size; a zero size is refused.
    void SetBaseTouchPadResolution( float width, float height );
    // Adds the touch of this id at a raw position, or moves it; a seventh id is ignored.
    void RegisterTouch( int id, float x, float y );
    // Hands every live touch outside the dead zones to the elements of the collection.
    void ProcessTouches( TouchElementCollection_c& collection ) const;

    // Some live touch outside the dead zones lies inside the rectangle (edges included).
    bool IsAreaTouched( const Rectangle_c& area ) const;
    bool IsAreaTouched( const Point_t& minimum, const Point_t& maximum ) const;
    bool IsElementTouched( const TouchElement_c& element ) const;
    void AddDeadZone( const Rectangle_c& zone ) { m_deadZones.PushBack( zone ); }
    bool IsPointInDeadZone( const Point_t& point ) const;
    // Touches neither ended nor started in a dead zone.
    int GetActiveTouchCount() const;
    const TouchPoint_s* GetTouchById( int id ) const { return GetTouch( FindTouch( id ) ); }
    int GetTouchCount() const { return m_touchCount; }
    // The record at an index below the touch count, else null.
    const TouchPoint_s* GetTouch( int index ) const;
    // Deletes the touchpad.
    void Release() { delete this; }

    float GetBaseWidth() const { return m_baseWidth; }
    float GetBaseHeight() const { return m_baseHeight; }

private:
    // The index of the touch with this id, or -1.
    int FindTouch( int id ) const;
    bool IsLive( const TouchPoint_s& touch ) const
    {
        return touch.phase != kTouchPhaseEnded && !touch.inDeadZone;
    }

    int m_touchCount = 0;
    TouchPoint_s m_touches[kMaxTouches];
    Vector_c<Rectangle_c> m_deadZones;
    float m_baseWidth = 1.0f;
    float m_baseHeight = 1.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
};

} // namespace kel

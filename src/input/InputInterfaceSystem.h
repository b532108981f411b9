#pragma once
// The input callback layer: an optional engine system that turns the input system's
// per-frame state into input records and hands them to the callers registered for them,
// layer by layer, with touch elements as touch-sensitive regions of callers. Callers added
// during a frame take part from the next one. Nothing dispatches while the current layer
// is kInputLayerAll.

#include "core/container/IList.h"
#include "core/engine/EngineSystem.h"
#include "input/InputCaller.h"
#include "input/InputInformation.h"
#include "input/InputLayer.h"

#include <memory>

namespace kel
{

class PinchGestureRecogniser_c;
class TouchElement_c;
class VirtualKeyboard_c;

class InputInterfaceSystem_c : public TEngineSystem_c<InputInterfaceSystem_c>
{
public:
    static constexpr int kRecordPoolSize = 32; // records a frame can make; later ones are dropped

    // Makes the system and registers it with the engine for per-frame updates; null when
    // it cannot start.
    static InputInterfaceSystem_c* Create();

    InputInterfaceSystem_c();
    ~InputInterfaceSystem_c() override;

    // Fills the record pool and makes the pinch recogniser.
    bool Initialise();
    void Update( float seconds ) override;

    // Takes the caller; it joins the callers of its layer at the next update. A caller whose
    // layer is not 0..2 is refused and deleted.
    bool AddCaller( InputCaller_c* caller );

    // Makes a touch element over the rectangle, owned here and updated by the input system,
    // as the caller's region; null when the input system has no touchpad.
    TouchElement_c* AddTouchElement( InputCaller_c* caller, float left, float top, float right, float bottom,
                                     bool draggable, int layer );
    // Marks every caller of the element removed, then deletes the element.
    void RemoveTouchElement( TouchElement_c* element );
    void DeleteTouchElement( TouchElement_c* element );
    void EnableTouchElement( TouchElement_c* element );
    void DisableTouchElement( TouchElement_c* element );

    // Enable or disable every caller of the owner, with the touch elements of its touch callers.
    static void EnableCallbacks( const void* owner );
    static void DisableCallbacks( const void* owner );
    // Marks the owner's callers of the layer (every layer for kInputLayerAll) removed and
    // deletes their touch elements.
    static void RemoveCallbacks( const void* owner, int layer );

    // The mouse's movement or position on an axis (0 x, 1 y, 2 the third); 0 with no mouse.
    float GetMouseMovement( int axis ) const;
    int GetMousePosition( int axis ) const;
    VirtualKeyboard_c* GetVirtualKeyboard() const;

    int GetCurrentLayer() const { return m_currentLayer; }
    void SetCurrentLayer( int layer ) { m_currentLayer = layer; }
    const PinchGestureRecogniser_c* GetPinchRecogniser() const { return m_pinch.get(); }

private:
    void MakeRecords();
    // A fresh record at the end of this frame's, or null when the pool is empty.
    InputInformation_c* TakeRecord();
    void Dispatch();
    void MergePendingCallers();
    void DeleteRemovedCallers();
    void SetCallbacksEnabled( const void* owner, bool enabled );
    void SetTouchElementEnabled( TouchElement_c* element, bool enabled );

    IList_c<InputCaller_c> m_pending[kInputLayerCount]; // added since the last update, per layer
    IList_c<InputCaller_c> m_active[kInputLayerCount];  // per layer, in dispatch order
    int m_currentLayer = kInputLayerAll;
    IList_c<TouchElement_c> m_touchElements; // owned
    IList_c<InputInformation_c> m_frameRecords;
    IList_c<InputInformation_c> m_recordPool; // owned, free records
    std::unique_ptr<PinchGestureRecogniser_c> m_pinch;
};

} // namespace kel

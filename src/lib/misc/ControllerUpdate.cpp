/*
 * Forwards the controller update to the framework's static Update function.
 */
#include "lib/misc/ControllerUpdate.h"

#include "engine/lib/framework/kel/kel_PS_Controller.h"

void gm_update_controller()
{
    framework::PS_Controller::Update();
}

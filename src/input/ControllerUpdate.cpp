/*
 * Hands the host's per-frame controller step on to PS_Controller::Update.
 */
#include "input/ControllerUpdate.h"

#include "input/actions/kel_PS_Controller.h"

void gm_update_controller()
{
    framework::PS_Controller::Update();
}

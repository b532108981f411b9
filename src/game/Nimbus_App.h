#pragma once
// The game's application: the game singletons that live as long as the main loop around
// the script host, the game's script registrations, and the frame limit and script print
// of the launch settings.

#include "game/LaunchSettings.h"
#include "host/NimbusApp.h"

class Nimbus_App : public NimbusApp
{
public:
    Nimbus_App( int argumentCount, char** arguments, const LaunchSettings_s& settings );

    // Game singletons, the script host, then the script memory parameters of the game.
    bool init() override;
    // The script host, then the game singletons.
    bool shutdown() override;
    // Also sets the engine's quit flag once the frame limit is reached or a quit signal came.
    void postdraw() override;
    void register_app_gm() override;
    int GetLanguage() override { return 1; }

private:
    const LaunchSettings_s m_settings; // as main read them
};

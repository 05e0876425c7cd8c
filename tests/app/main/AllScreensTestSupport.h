#pragma once

// The program as MainContentTestSupport makes it, with every screen of the main content's tabs and
// every sheet registered as the program registers them; for programs that link the screens.
#include "MainContentTestSupport.h"
#include "screens/account/AccountScenes.h"
#include "screens/account/HelpScenes.h"
#include "screens/account/SettingsScenes.h"
#include "screens/connection/ConnectionScenes.h"
#include "screens/servers/DedicatedServerScenes.h"
#include "screens/servers/ServersScenes.h"

namespace MainContentTestSupport {

class AllScreensEnvironment : public ProgramEnvironment {
public:
    void SetUp() override {
        ProgramEnvironment::SetUp();
        registerServersScenes();
        registerConnectionScenes();
        registerAccountScenes();
        registerDedicatedServerScenes();
        registerSettingsScenes();
        registerHelpScenes();
    }
};

} // namespace MainContentTestSupport

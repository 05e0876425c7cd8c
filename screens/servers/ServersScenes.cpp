#include "ServersScenes.h"

#include "LocationViewContoller.h"
#include "app/Storyboard.h"
#include "store/DataBaseFetchRequestManegar.h"

void registerServersScenes() {
    Storyboard::main().registerController(QStringLiteral("LocationViewContoller"), [] {
        return new LocationViewContoller(DataBaseFetchRequestManegar::shared());
    });
}

// ambix-controller [world.json]: runs the room-equipment controllers of a
// world file on 127.0.0.1 until interrupted (default: Config/ambix-world.json
// of the application directory).

#include "ControllerWorld.h"

#include <ambixsim/FakeController.h>

#include <QCoreApplication>
#include <QDir>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // An interrupt or terminate ends the program whichever of its threads the
    // kernel hands it to: both are blocked here, before any thread starts (each
    // inherits the mask), and only taken below by sigwait.
    sigset_t endings;
    sigemptyset(&endings);
    sigaddset(&endings, SIGINT);
    sigaddset(&endings, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endings, nullptr);

    QCoreApplication app(argc, argv);
    const std::string path =
        argc > 1 ? argv[1]
                 : QDir(QCoreApplication::applicationDirPath()).filePath("Config/ambix-world.json").toStdString();
    std::vector<AmbixSim::ControllerSpec> specs;
    std::string error;
    if (!AmbixSim::ReadControllerWorld(path, &specs, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<std::unique_ptr<AmbixSim::FakeController>> controllers;
    for (const AmbixSim::ControllerSpec& spec : specs) {
        auto controller = std::make_unique<AmbixSim::FakeController>(spec.devices);
        controller->SetDriftPeriodMs(spec.driftMs);
        for (const AmbixSim::SceneSpec& scene : spec.scenes)
            controller->AddScene(scene.name, scene.steps);
        if (!controller->Start(spec.port)) {
            std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%d\n", spec.name.c_str(), spec.port);
            return 1;
        }
        std::printf("controller \"%s\" on 127.0.0.1:%d with %zu devices and %zu scenes\n", spec.name.c_str(),
                    controller->Port(), spec.devices.size(), spec.scenes.size());
        controllers.push_back(std::move(controller));
    }
    std::fflush(stdout);
    int ending = 0;
    while (sigwait(&endings, &ending) != 0) {
    }
    return 0;
}

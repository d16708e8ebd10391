#include "audio/LibraryVersions.h"

#include <SDL.h>
#include <pulse/version.h>

std::string SdlVersion() {
    SDL_version linked{};
    SDL_GetVersion(&linked);
    return std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
           std::to_string(linked.patch);
}

std::string PulseVersion() {
    const char* version = pa_get_library_version();
    return version ? version : "";
}

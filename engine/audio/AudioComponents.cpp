/*
 * Ties the template type name "AudioSource" to the class behind it in ComponentRegistry.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/resources/ComponentRegistry.h"

namespace ink {
void RegisterAudioComponents() { ComponentRegistry::Register<AudioSource>("AudioSource"); }
}  // namespace ink

#pragma once
// Registers the audio component types for templates: "AudioSource". Call once at
// start-up.
namespace ink {
void RegisterAudioComponents();
}

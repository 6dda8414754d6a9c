/*
 * Runs the mixer against real WAV files without needing a sound card. The fixture writes its clips
 * to a scratch folder, points Resources at it and opens the mixer before each test body. Tests
 * then drive playback two ways: directly through integer handles from the mixer, or through an
 * AudioSource on a game object, which needs an Engine alive. The last test skips the fixture and
 * opens the mixer with no driver named.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudio.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

using namespace ink;

namespace {

// Writes a mono 16-bit PCM WAV of `seconds` of silence.
void WriteWav(const std::filesystem::path& file, float seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    // One channel at two bytes a sample: 0.5 s gives 11025 samples and 22050 data bytes.
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // Both helpers copy the number as it lies in memory, so the header is right only on a
    // little-endian host, the order WAV uses.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk and 8 of data
    // header make 36, plus the samples.
    out.write("RIFF", 4), u32(36 + dataBytes), out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4), u32(dataBytes);
    std::string silence(dataBytes, '\0');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// Sound clips in a scratch assets folder and the mixer on SDL's dummy driver
// (no sound card needed).
struct Mixer : ::testing::Test {
    std::filesystem::path root;
    std::unique_ptr<MixerAudio> audio;
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("ink_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Sound");
        WriteWav(root / "Sound/beep.wav", 0.5f);
        WriteWav(root / "Sound/long.wav", 30.0f);
        std::ofstream(root / "Sound/broken.wav") << "RIFF this is no wave data";
        Resources::SetRoot(root);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = MixerAudio::Open();
        ASSERT_TRUE(audio);
    }
    void TearDown() override {
        // The mixer goes before the files it may have loaded from are deleted.
        audio.reset();
        std::filesystem::remove_all(root);
    }
};

TEST_F(Mixer, SourcesPlayAndStopThroughTheDevice) {
    EXPECT_EQ(audio->driver(), "dummy");
    Engine engine;
    auto* src = GameObject::Create("music")->AddComponent<AudioSource>();
    src->clip = Resources::Load<AudioClip>("Sound/long");
    ASSERT_TRUE(src->clip);
    EXPECT_NEAR(src->clip->length, 30.0f, 1e-3f);
    EXPECT_NEAR(audio->Length(*src->clip), 30.0f, 1e-2f);  // as decoded
    src->loop = true;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // The non-looping sound plays beside the source's own, so stopping its handle must end just
    // this one.
    int handle = audio->Play(*src->clip, 1.0f, false);
    EXPECT_TRUE(audio->IsPlaying(handle));
    audio->Stop(handle);
    EXPECT_FALSE(audio->IsPlaying(handle));
    src->gameObject().SetActive(false);  // a disabled source stops its sound
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(Mixer, AStaleHandleDoesNotStopTheNextSoundOnItsChannel) {
    auto clip = Resources::Load<AudioClip>("Sound/long");
    int first = audio->Play(*clip, 1.0f, false);
    audio->Stop(first);
    int second = audio->Play(*clip, 1.0f, false);
    ASSERT_EQ(first % MixerAudio::kChannels, second % MixerAudio::kChannels);  // the freed channel is reused
    // The old handle names the same channel modulo kChannels, yet it must not be taken for the
    // sound now playing there.
    audio->Stop(first);
    EXPECT_TRUE(audio->IsPlaying(second));
}

TEST_F(Mixer, ABrokenClipPlaysNothingAndIsReportedOnceWithItsFile) {
    LogCapture log;
    auto clip = Resources::Load<AudioClip>("Sound/broken");
    ASSERT_TRUE(clip);
    EXPECT_EQ(audio->Play(*clip, 1.0f, false), -1);
    // The second attempt fails as well but adds no second error line.
    EXPECT_EQ(audio->Play(*clip, 1.0f, true), -1);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.lines()[0].text.find("broken.wav"), std::string::npos) << log.lines()[0].text;
}

TEST_F(Mixer, ClosingTheDeviceLeavesSourcesSilentButWorking) {
    Engine engine;
    auto* src = GameObject::Create("fx")->AddComponent<AudioSource>();
    src->clip = Resources::Load<AudioClip>("Sound/beep");
    audio.reset();
    src->Play();
    src->PlayOneShot(src->clip);
    EXPECT_TRUE(src->isPlaying());  // timing is kept without a device
    EXPECT_EQ(src->playCount(), 2);
    // 0.6 s of frame time passes the end of the 0.5 s clip.
    engine.RunFrame(0.6f);
    EXPECT_FALSE(src->isPlaying());
}

TEST(MixerOpen, WithoutAChosenDriverItFindsOneOrFallsBackQuietly) {
    ::unsetenv("SDL_AUDIODRIVER");
    LogCapture log;
    auto audio = MixerAudio::Open();
    ASSERT_TRUE(audio);  // a sound card's driver, or the dummy one on machines without
    EXPECT_FALSE(audio->driver().empty());
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

}  // namespace

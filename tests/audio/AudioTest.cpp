/*
 * Tests sound playback from the component down to the device layer. An AudioSource hands its plays
 * to the current AudioSystem, which records each one and passes it to a backend: silent in most
 * tests, a recorder for volume checks, or SDL_mixer on a dummy driver. Time moves only when a test
 * steps the world, so whether a clip has ended follows from its length, its pitch and the frames
 * run. Tests that install an AudioSystem of their own put the runtime's one back before theirs is
 * destroyed. Clip loading and resampling are tested directly, without a runtime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/Varispeed.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"

using namespace eng;

namespace {

constexpr double kDt = 1.0 / 60.0;

RuntimeOptions Options() {
  RuntimeOptions o = eng::RuntimeOptions::ForTests();
  return o;
}

struct AudioFixture : ::testing::Test {
  Runtime rt{Options()};
  std::unique_ptr<AudioClip> longClip = AudioClip::Make("sounds/music", 2.f);
  std::unique_ptr<AudioClip> shortClip = AudioClip::Make("sounds/grab", 0.5f);
  // Owned by the Player object in the world, so it dangles once that object is destroyed and a
  // frame has run.
  AudioSource* source = nullptr;

  void SetUp() override {
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    // Start comes first because the world is used straight after it. The new scene leaves Player
    // as the one object these tests create.
    rt.world().NewScene();
    auto& player = rt.world().CreateObject("Player");
    source = &player.AddComponent<AudioSource>();
  }
  void Seconds(double s) {
    // Rounds to the nearest whole frame. Without the 0.5, a quotient such as 0.3 / kDt that lands
    // just under 18 would be cut to 17 frames.
    for (int i = 0, n = int(s / kDt + 0.5); i < n; ++i) rt.world().Frame(kDt);
  }
};

TEST_F(AudioFixture, SilentBackendRecordsEveryClipThatStarts) {
  ASSERT_STREQ(rt.audio().backend().Name(), "silent");
  source->clip = shortClip.get();
  source->volume = 0.7f;
  Seconds(1.0);
  source->Play();
  source->PlayOneShot(*longClip, 0.5f);
  source->Play();
  // The log is in start order and holds every start, a replay of the same clip included, so the
  // second Play makes a third entry.
  const auto& played = rt.audio().Played();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].clip, "sounds/grab");
  EXPECT_EQ(played[0].source, "Player");
  EXPECT_FLOAT_EQ(played[0].volume, 0.7f);
  EXPECT_FALSE(played[0].oneShot);
  EXPECT_NEAR(played[0].time, 1.0, 1e-9);
  EXPECT_EQ(played[1].clip, "sounds/music");
  // A one-shot's own volume is multiplied by the source's: 0.7 * 0.5 = 0.35.
  EXPECT_FLOAT_EQ(played[1].volume, 0.35f);
  EXPECT_TRUE(played[1].oneShot);
  EXPECT_EQ(rt.audio().CountPlayed("sounds/grab"), 2);
  EXPECT_EQ(rt.audio().CountPlayed("sounds/music"), 1);
  EXPECT_EQ(rt.audio().CountPlayed("grab"), 0);  // names are whole asset names
}

TEST_F(AudioFixture, PlayRestartsItsClip) {
  source->clip = shortClip.get();
  source->Play();
  Seconds(0.3);
  source->Play();
  Seconds(0.4);  // 0.7 s after the first start, 0.4 s after the restart
  // The clip lasts 0.5 s, so it would be over by now if the second Play had not started it again
  // from the beginning.
  EXPECT_TRUE(source->isPlaying());
  Seconds(0.2);
  EXPECT_FALSE(source->isPlaying());
  // Play with no clip only stops.
  source->clip = longClip.get();
  source->Play();
  source->clip = nullptr;
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  // The Play without a clip adds no entry to the log, so the count stays at the one real start.
  EXPECT_EQ(rt.audio().CountPlayed("sounds/music"), 1);
}

TEST_F(AudioFixture, PlayOneShotOverlaysWhatPlays) {
  source->clip = longClip.get();
  source->Play();
  source->PlayOneShot(*shortClip);
  source->PlayOneShot(*shortClip);
  Seconds(1.0);  // the one-shots are over, the clip of Play is not
  EXPECT_TRUE(source->isPlaying());
  // A one-shot neither restarts nor stops the clip of Play.
  EXPECT_EQ(rt.audio().CountPlayed("sounds/music"), 1);
  source->PlayOneShot(*shortClip);
  source->Stop();
  // Stop also ends one-shots: the short clip started just before would otherwise still keep
  // isPlaying true.
  EXPECT_FALSE(source->isPlaying());
  // A one-shot alone counts as playing, and ends with its clip.
  source->PlayOneShot(*shortClip);
  EXPECT_TRUE(source->isPlaying());
  Seconds(0.6);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, AVariantKeepsItsClipAndPlaysForItsOwnLength) {
  source->volume = 0.8f;
  // The variant's fields are a name, a volume factor and a pitch. The volume factor multiplies the
  // source's volume, giving 0.8 * 0.5 = 0.4 in the log.
  source->PlayOneShot(*shortClip, SoundVariant{"carpet", 0.5f, 2.f});
  source->PlayOneShot(*shortClip, SoundVariant{"odd", 1.f, -3.f});  // kept within 0.25..4
  const auto& played = rt.audio().Played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "sounds/grab");
  EXPECT_EQ(rt.audio().CountPlayed("sounds/grab"), 2);
  EXPECT_EQ(played[0].variant, "carpet");
  EXPECT_FLOAT_EQ(played[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(played[0].pitch, 2.f);
  EXPECT_FLOAT_EQ(played[1].pitch, 0.25f);
  Seconds(0.3);  // twice as fast: over after 0.25 s of its 0.5
  EXPECT_FALSE(rt.audio().IsPlaying(played[0].voice));
  // The pitch of -3 was raised to 0.25, so this voice plays at quarter speed and lasts 0.5 / 0.25
  // = 2 s.
  EXPECT_TRUE(rt.audio().IsPlaying(played[1].voice));
}

TEST_F(AudioFixture, PlayToEndOutlivesItsSource) {
  source->PlayToEnd(*shortClip);
  // The voice number is taken now because the source cannot be asked once its object is gone.
  int voice = rt.audio().Played().back().voice;
  EXPECT_TRUE(rt.audio().Played().back().oneShot);
  // Unlike a one-shot, a sound started by PlayToEnd is not ended by Stop on its source, nor by the
  // destruction of that source.
  source->Stop();
  rt.world().Destroy(source->gameObject());
  Seconds(0.25);  // the source is freed at the end of the first frame
  EXPECT_TRUE(rt.audio().IsPlaying(voice));
  Seconds(0.3);
  EXPECT_FALSE(rt.audio().IsPlaying(voice));
}

TEST_F(AudioFixture, HidingTheSourceStopsItAndShowingPlaysOnAwake) {
  source->clip = longClip.get();
  source->playOnAwake = true;
  // The component was added before playOnAwake was set, so hiding and showing the object is what
  // makes the flag take effect.
  source->gameObject().SetActive(false);
  source->gameObject().SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(rt.audio().CountPlayed("sounds/music"), 1);
}

TEST_F(AudioFixture, SceneSourceLoadsItsClipFromTheSoundsFolder) {
  // The root has to be set before the scene loads, because loading resolves the clip name through
  // the assets and playOnAwake starts it at once.
  rt.assets().SetRoot(std::string(BURROW_SOURCE_DIR) + "/assets");
  std::string err;
  ASSERT_TRUE(SceneFile::LoadInto(rt.world(), R"({"objects":[
      {"name":"Radio","components":[{"type":"AudioSource",
        "fields":{"clip":"sounds/grab","volume":0.5,"loop":true,"playOnAwake":true}}]}]})",
                                  "radio.json", &rt.assets(), err))
      << err;
  auto* radio = rt.world().FindObject("Radio")->GetComponent<AudioSource>();
  ASSERT_NE(radio, nullptr);
  ASSERT_TRUE(radio->clip);
  EXPECT_NEAR(radio->clip->length, 0.16f, 0.01f);
  EXPECT_EQ(rt.audio().CountPlayed("sounds/grab"), 1);
  Seconds(1.0);
  // The clip is about 0.16 s long, so after a full second it can be playing only because it
  // started over.
  EXPECT_TRUE(radio->isPlaying());  // it loops
}

TEST(AudioClipTest, LengthComesFromTheDecodedFile) {
  std::string err;
  auto asset = AudioClip::LoadFile(std::string(BURROW_SOURCE_DIR) + "/assets/sounds/music.wav", err);
  ASSERT_NE(asset, nullptr) << err;
  EXPECT_NEAR(static_cast<AudioClip&>(*asset).length, 4.0f, 1e-4f);
  // Ogg Vorbis: the length from the last page, to the sample.
  asset = AudioClip::LoadFile(std::string(BURROW_FIXTURES) + "/audio/land.ogg", err);
  ASSERT_NE(asset, nullptr) << err;
  EXPECT_NEAR(static_cast<AudioClip&>(*asset).length, 5512.f / 22050.f, 1e-6f);
  struct Case {
    std::string path;
    const char* says;
  };
  for (const Case& c : {Case{std::string(BURROW_FIXTURES) + "/audio/broken.wav", "broken.wav: not a WAV or OGG"},
                        Case{std::string(BURROW_FIXTURES) + "/audio/absent.wav", "absent.wav: cannot open"},
                        // cut inside its headers: no page that ends with sound
                        Case{std::string(BURROW_FIXTURES) + "/audio/cut.ogg", "cut.ogg: not a readable Ogg Vorbis"}}) {
    std::string why;
    // A failed load returns null and puts the reason, with the file's name, in the string.
    EXPECT_EQ(AudioClip::LoadFile(c.path, why), nullptr);
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
  // A negative length is raised to 0, so a made clip cannot have an end before its start.
  EXPECT_EQ(AudioClip::Make("x", -1.f)->length, 0.f);
}

TEST(VarispeedTest, ReadsTheFramesAtTheRateAndInterpolatesBetweenThem) {
  auto s16 = [](std::vector<std::int16_t> v) {
    std::vector<std::uint8_t> b(v.size() * 2);
    // The data pointer of an empty vector may be null, which memcpy does not accept even for zero
    // bytes, so the copy is skipped.
    if (!b.empty()) std::memcpy(b.data(), v.data(), b.size());
    return b;
  };
  auto back = [](const std::vector<std::uint8_t>& b) {
    std::vector<std::int16_t> v(b.size() / 2);
    if (!b.empty()) std::memcpy(v.data(), b.data(), b.size());
    return v;
  };
  struct Case {
    std::vector<std::int16_t> in;
    int channels;
    float rate;
    std::vector<std::int16_t> out;
  };
  // Output frame i is read at input position i * rate, up to the last input frame. Five frames at
  // rate 2 give positions 0, 2 and 4; three frames at rate 0.5 give five, where position 0.5 lies
  // halfway between 0 and 100 and yields 50. Stereo samples are interpolated within their own
  // channel, so -1000 and -900 give -950. A rate of zero or NaN gives no output.
  const Case cases[] = {
      {{0, 100, 200, 300, 400}, 1, 2.f, {0, 200, 400}},
      {{0, 100, 200}, 1, 0.5f, {0, 50, 100, 150, 200}},
      {{0, -1000, 100, -900, 200, -800}, 2, 0.5f, {0, -1000, 50, -950, 100, -900, 150, -850, 200, -800}},
      {{-32768, 32767, -32768}, 1, 1.f, {-32768, 32767, -32768}},  // at rate 1 a copy, extremes and all
      {{7}, 1, 3.f, {7}},                                          // one frame stays one frame
      {{0, 100, 200}, 2, 1.f, {0, 100}},                           // the half frame at the end is dropped
      {{}, 1, 1.f, {}},
      {{0, 100}, 1, 0.f, {}},
      {{0, 100}, 1, std::nanf(""), {}},
  };
  for (const Case& c : cases) {
    auto in = s16(c.in);
    EXPECT_EQ(back(Varispeed::Copy(in.data(), in.size(), PcmFormat::S16, c.channels, c.rate)), c.out)
        << c.in.size() << " samples at " << c.rate;
  }
  std::vector<float> f = {0.f, 1.f, -1.f};
  // Copy takes its input size in bytes, not samples, hence the factor of 4 for a 32-bit float.
  auto out = Varispeed::Copy(reinterpret_cast<const std::uint8_t*>(f.data()), f.size() * 4, PcmFormat::F32, 1, 0.5f);
  // Checked before the memcpy below, which writes out.size() bytes into room for five floats.
  ASSERT_EQ(out.size(), 5u * 4u);
  std::vector<float> g(5);
  std::memcpy(g.data(), out.data(), out.size());
  EXPECT_EQ(g, (std::vector<float>{0.f, 0.5f, 1.f, 0.f, -1.f}));
}

// Records what the backend is asked, to see the player's volumes applied.
class RecordingBackend : public AudioBackend {
 public:
  // Both pointers belong to the test and must outlive the backend, which writes through them
  // without owning them.
  std::vector<float>* volumes;
  float* master;
  RecordingBackend(std::vector<float>* v, float* m) : volumes(v), master(m) {}
  const char* Name() const override { return "recording"; }
  int Play(AudioClip&, float volume, bool, float) override {
    volumes->push_back(volume);
    // The count so far serves as the voice number, so voices start at 1 and no two are alike.
    return int(volumes->size());
  }
  void Stop(int) override {}
  bool IsPlaying(int) const override { return false; }
  void SetMasterVolume(float v) override { *master = v; }
};

TEST_F(AudioFixture, PlayerVolumesScaleMusicAndEffectsButNotTheRecord) {
  std::vector<float> volumes;
  // A starting value no clamped volume can have, so the check below fails if the backend is never
  // told the master volume.
  float master = -1.f;
  AudioSystem audio(std::make_unique<RecordingBackend>(&volumes, &master));
  // The source plays through whichever system is current, so this diverts it from the runtime's
  // silent one to the recorder.
  AudioSystem::SetCurrent(&audio);
  audio.SetVolumes(0.5f, 0.25f, 2.f);  // out of range is clamped
  source->volume = 0.8f;
  source->clip = longClip.get();
  source->loop = true;
  source->Play();
  source->PlayOneShot(*shortClip);
  // Restored before the local system goes out of scope, or the current pointer would be left on a
  // destroyed object.
  AudioSystem::SetCurrent(&rt.audio());
  EXPECT_FLOAT_EQ(master, 0.5f);
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_FLOAT_EQ(volumes[0], 0.8f * 0.25f);  // looping: music
  EXPECT_FLOAT_EQ(volumes[1], 0.8f * 1.f);    // one-shot: effects
  // The log keeps the volume the game asked for, while the backend got 0.8 * 0.25 = 0.2 for the
  // same sound.
  EXPECT_FLOAT_EQ(audio.Played()[0].volume, 0.8f);
}

TEST(SdlAudioTest, DummyDriverPlaysAndAMissingDeviceFallsBackToSilence) {
  Runtime rt(Options());
  std::string err;
  ASSERT_EQ(rt.Start(err), 0) << err;
  rt.world().NewScene();
  auto& source = rt.world().CreateObject("Speaker").AddComponent<AudioSource>();
  auto loaded = AudioClip::LoadFile(std::string(BURROW_SOURCE_DIR) + "/assets/sounds/timeout.wav", err);
  ASSERT_NE(loaded, nullptr) << err;
  auto made = AudioClip::Make("sounds/made", 1.f);

  // The driver name is read from the environment when audio is opened, so it must be set before
  // the AudioSystem is built.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    AudioSystem audio(false);
    ASSERT_STREQ(audio.backend().Name(), "sdl_mixer");
    AudioSystem::SetCurrent(&audio);
    // One clip has a sound file behind it and the other has only a name and a length; both must be
    // playable.
    for (AudioClip* clip : {static_cast<AudioClip*>(loaded.get()), made.get()}) {
      source.clip = clip;
      source.Play();
      EXPECT_TRUE(source.isPlaying()) << clip->name;
      source.Stop();
      EXPECT_FALSE(source.isPlaying()) << clip->name;
      // A slower copy, made once and played twice.
      for (int i = 0; i < 2; ++i) {
        source.PlayOneShot(*clip, SoundVariant{"slow", 1.f, 0.8f});
        EXPECT_TRUE(source.isPlaying()) << clip->name;
      }
      source.Stop();
    }
    audio.PollInput();
    AudioSystem::SetCurrent(&rt.audio());
  }
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    AudioSystem audio(false);
    EXPECT_STREQ(audio.backend().Name(), "silent");
    // The runtime's log may already hold audio lines, so only the increase is tested. Two polls
    // add one line: the fallback is reported once.
    int before = rt.log().Count("audio:");
    audio.PollInput();
    audio.PollInput();
    EXPECT_EQ(rt.log().Count("audio:") - before, 1);
  }
  // The environment belongs to the whole process, so the bad driver name would otherwise carry
  // over into later tests.
  unsetenv("SDL_AUDIODRIVER");
}

// The music streams from its file; a second loop while it plays, and a loop
// whose file is gone, are decoded from their bytes instead. Each voice stops
// and pauses on its own.
TEST(SdlAudioTest, LoopsStreamOneAtATimeAndTheRestAreDecoded) {
  std::string err;
  auto load = [&](const char* name) {
    // An ASSERT cannot be used in a lambda that returns a value, so a failed load passes on as
    // null and is caught by the ASSERT_TRUE after the three loads.
    auto a = AudioClip::LoadFile(std::string(BURROW_SOURCE_DIR) + "/assets/sounds/" + name, err);
    EXPECT_NE(a, nullptr) << err;
    return std::unique_ptr<AudioClip>(static_cast<AudioClip*>(a.release()));
  };
  auto music = load("music.wav");
  auto second = load("timeout.wav");
  auto moved = load("click.wav");
  ASSERT_TRUE(music && second && moved);
  moved->path = "/nonexistent/click.wav";  // the bytes are read; the file is gone
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto backend = SdlMixerBackend::Open(err);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(backend) << err;
  // Played first, while no other loop holds the stream, so the missing file is what forces this
  // clip to be decoded from its bytes.
  int fromBytes = backend->Play(*moved, 0.5f, true, 1.f);
  int streamed = backend->Play(*music, 0.5f, true, 1.f);
  int decoded = backend->Play(*second, 0.5f, true, 1.f);
  for (int v : {streamed, decoded, fromBytes}) EXPECT_GE(v, 0);
  EXPECT_NE(streamed, decoded);
  backend->SetMasterVolume(0.25f);
  backend->SetPaused(true);
  backend->SetPaused(false);
  // Pausing and resuming must not cost any voice its place, whichever way its sound is supplied.
  for (int v : {streamed, decoded, fromBytes}) EXPECT_TRUE(backend->IsPlaying(v)) << v;
  backend->Stop(streamed);
  EXPECT_FALSE(backend->IsPlaying(streamed));
  EXPECT_TRUE(backend->IsPlaying(decoded));
  // Stopping the first voice freed the stream, so the music can take it again while the decoded
  // loop carries on.
  int again = backend->Play(*music, 1.f, true, 1.f);
  EXPECT_TRUE(backend->IsPlaying(again));
  EXPECT_FALSE(backend->IsPlaying(streamed)) << "an old voice is not the new one on the same stream";
  backend->Stop(decoded);
  EXPECT_FALSE(backend->IsPlaying(decoded));
  EXPECT_TRUE(backend->IsPlaying(again));
}

}  // namespace

// The sound server's output against servers that are not there or do not answer: Open
// gives false and returns, so that the SDL output can play instead. (Playing through a
// real server is tested end to end, in e2e.speak_sound_server and e2e.speak_pipewire.)
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/PulseAudioOutput.h"

namespace {

using namespace std::chrono_literals;
using Clock = PulseAudioOutput::Clock;

// A socket that takes connections (the kernel queues them) and never answers.
class SilentServer {
public:
    explicit SilentServer(const std::string& path) : m_path(path) {
        ::unlink(path.c_str());
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_ok = m_fd >= 0 &&
               ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(m_fd, 8) == 0;
    }
    ~SilentServer() {
        if (m_fd >= 0) ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    bool Ok() const { return m_ok; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_ok = false;
};

class PulseAudioOutputOpen : public testing::Test {
protected:
    void TearDown() override { unsetenv("PULSE_SERVER"); }
};

TEST_F(PulseAudioOutputOpen, NoServerAtTheSocketIsNoServer) {
    setenv("PULSE_SERVER", ("unix:" + testing::TempDir() + "murmo_no_server").c_str(), 1);
    PulseAudioOutput output;
    EXPECT_FALSE(output.Open());
    EXPECT_FALSE(output.IsOpen());
    EXPECT_FALSE(output.HasLostDevice());
}

TEST_F(PulseAudioOutputOpen, AServerThatNeverAnswersIsGivenUpAfterTheTimeout) {
    const std::string path = testing::TempDir() + "murmo_silent_server";
    SilentServer server(path);
    ASSERT_TRUE(server.Ok());
    setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
    PulseAudioOutput output;
    const uint8_t pcm[8] = {128, 130, 126, 128, 128, 130, 126, 128};
    auto start = Clock::now();
    EXPECT_FALSE(output.Play(pcm, sizeof pcm, 8000));
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, PulseAudioOutput::kOpenTimeout - 100ms);
    // The timeout and a busy machine's scheduling, not for ever.
    EXPECT_LT(waited, PulseAudioOutput::kOpenTimeout + 5s);
    EXPECT_FALSE(output.IsOpen());
    EXPECT_FALSE(output.HasLostDevice()) << "a failed open is no lost device";
    // The next Play does not wait for the server again.
    start = Clock::now();
    EXPECT_FALSE(output.Play(pcm, sizeof pcm, 8000));
    EXPECT_LT(Clock::now() - start, 500ms);
}

}  // namespace

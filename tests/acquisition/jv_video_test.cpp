// Race and paddock videos: the boxes for each answer of the check and the
// play calls, through a scripted component and through the stand-in.
#include "dialog_test_support.h"
#include "jv_video.h"
#include "jvimport_thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The box texts the cases expect when no race or paddock video can be played; kRace is the key
// every call and listed file in these tests carries.
const char* const kNoRace = "利用可能なレース映像がありません";
const char* const kNoPaddock = "利用可能なパドック映像がありません";
const std::string kRace = "202310080511";

// Answers of the video calls; everything else is never called.
struct VideoScript {
    // The answer MVCheck and MVCheckWithType give; play is the answer of both play calls; calls
    // records each call in order, as "init", "check <key>", "play <key>" or "close".
    int check = 0;
    int play = 0;
    std::vector<std::string> calls;
};
// Set only while a case runs and the factory hands out VideoJVLink; the component reads its
// answers and writes its calls through it, so it must point at a live script before any video
// call.
VideoScript* script = nullptr;

// A scripted component: Init, Close and the four video calls are noted in the script; every other
// call returns a fixed value and is not expected to be reached.
class VideoJVLink : public JVLink {
public:
    int Init(const std::string&) override { return note("init", 0); }
    int Close() override { return note("close", 0); }
    int SetUIProperties() override { return -1; }
    int Open(const std::string&, const std::string&, int, int&, int&, std::string&) override { return -1; }
    int Status() override { return 0; }
    int RTOpen(const std::string&, const std::string&) override { return -1; }
    int FileDelete(const std::string&) override { return 0; }
    long long TotalReadFileSize() override { return 0; }
    long long CurrentReadFileSize() override { return 0; }
    int Skip() override { return 0; }
    int Gets(std::string&, std::string&) override { return 0; }
    int MVPlay(const std::string& key) override { return note("play " + key, script->play); }
    int MVCheck(const std::string& key) override { return note("check " + key, script->check); }
    int MVPlayWithType(const std::string& type, const std::string& key) override
    {
        return note("play " + type + " " + key, script->play);
    }
    int MVCheckWithType(const std::string& type, const std::string& key) override
    {
        return note("check " + type + " " + key, script->check);
    }

private:
    // Records the call before returning its answer, so the script keeps the exact order of calls
    // for the final comparison.
    int note(const std::string& call, int rc)
    {
        script->calls.push_back(call);
        return rc;
    }
};

// Check and play answers come from the table. For a race, a check of 0 or 2 shows no box and plays
// nothing. For a paddock, a check of 0 shows the no-video box. A play is expected only when the
// check answered 1.
TEST(Video, EachAnswerOfCheckAndPlayGivesItsBox)
{
    const std::string error = std::string(jvErrorText(-502).utf8_str());
    struct Case {
        const char* name;
        bool paddock;
        int check, play;
        std::vector<std::string> boxes;
        bool played;
    } cases[] = {
        {"race: a video plays", false, 1, 0, {}, true},
        {"race: play finds no video", false, 1, -1, {kNoRace}, true},
        {"race: play fails", false, 1, -502, {error}, true},
        {"race: no video", false, -1, 0, {kNoRace}, false},
        {"race: check 0", false, 0, 0, {}, false},
        {"race: check 2", false, 2, 0, {}, false},
        {"race: check fails", false, -502, 0, {error}, false},
        {"paddock: a video plays", true, 1, 0, {}, true},
        {"paddock: play finds no video", true, 1, -1, {kNoPaddock}, true},
        {"paddock: play fails", true, 1, -502, {error}, true},
        {"paddock: no video", true, -1, 0, {kNoPaddock}, false},
        {"paddock: check 0", true, 0, 0, {kNoPaddock}, false},
        {"paddock: check fails", true, -502, 0, {error}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoScript s{c.check, c.play, {}};
        script = &s;
        // A fresh VideoJVLink comes from the factory for each case, so it reads the current
        // script; the factory is cleared before the script pointer so no component outlives its
        // script.
        setJVLinkFactory([]() -> std::unique_ptr<JVLink> { return std::make_unique<VideoJVLink>(); });
        testMessages().clear();
        if (c.paddock) playPaddockVideo(kRace);
        else playRaceVideo(kRace);
        setJVLinkFactory(nullptr);
        script = nullptr;

        EXPECT_EQ(noticesSeen(), c.boxes);
        for (const wxString& caption : testMessages().captions) EXPECT_EQ(caption, "Message");
        // Paddock calls go through the typed calls with "01" before the key. Close is expected
        // after every case, including a failed check or play.
        const std::string kind = c.paddock ? "01 " : "";
        std::vector<std::string> calls = {"init", "check " + kind + kRace};
        if (c.played) calls.push_back("play " + kind + kRace);
        calls.push_back("close");
        EXPECT_EQ(s.calls, calls);
    }
}

// The stand-in has no viewer: a listed video is found, and playing it tells
// that it is not available.
TEST(Video, TheStandInChecksTheListsAndPlaysNothing)
{
    JVDataFolder folder;
    std::filesystem::create_directories(std::filesystem::path(folder.path()) / "video");
    std::ofstream(std::filesystem::path(folder.path()) / "video" / "race.txt") << kRace << "\n";
    std::ofstream(std::filesystem::path(folder.path()) / "video" / "paddock.txt") << kRace << "\n";
    JVFaultPlan plan;
    UseFileJVLink use(folder.path(), plan);
    struct Case {
        const char* name;
        bool paddock;
        std::string key;
        std::vector<std::string> boxes;
    } cases[] = {
        {"a listed race video", false, kRace, {kNoRace}},
        {"an unlisted race video", false, "202310080512", {kNoRace}},
        {"a listed paddock video", true, kRace, {kNoPaddock}},
        {"an unlisted paddock video", true, "202310080512", {kNoPaddock}},
        {"a key that is no race code", false, "2023100805", {std::string(jvErrorText(-114).utf8_str())}},
    };
    // Listed or not, each valid key ends in the matching no-video box; the ten-digit key expects
    // the error text of -114 instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testMessages().clear();
        if (c.paddock) playPaddockVideo(c.key);
        else playRaceVideo(c.key);
        EXPECT_EQ(noticesSeen(), c.boxes);
    }
}

}  // namespace

/*
 * Plays a race's or paddock's video with a component made, initialised and released within each
 * call. A check call decides whether to play, and any failure becomes a message box.
 */
#include "jv_video.h"

#include "jvimport_thread.h"
#include "jvlink_holder.h"
#include "message_service.h"
#include "text_convert.h"

namespace {

// The video type passed to both WithType calls.
const char* const kPaddock = "01";

}  // namespace

void playRaceVideo(const std::string& raceCode)
{
    const wxString none = u8("利用可能なレース映像がありません");
    JVLinkHolder jv;
    jv.Init();
    const int check = jv->MVCheck(raceCode);
    // A check of 1 plays. A check or play answer of -1 shows the no-video text, and other
    // negatives show the component's error text. A check of 0 or above other than 1 shows nothing
    // for a race video.
    if (check == 1) {
        const int played = jv->MVPlay(raceCode);
        if (played == -1) showMessage(none);
        else if (played < 0) showMessage(jvErrorText(played));
    } else if (check == -1) {
        showMessage(none);
    } else if (check < 0) {
        showMessage(jvErrorText(check));
    }
    jv.Release();
}

void playPaddockVideo(const std::string& raceCode)
{
    const wxString none = u8("利用可能なパドック映像がありません");
    JVLinkHolder jv;
    jv.Init();
    const int check = jv->MVCheckWithType(kPaddock, raceCode);
    if (check == 1) {
        const int played = jv->MVPlayWithType(kPaddock, raceCode);
        if (played == -1) showMessage(none);
        else if (played < 0) showMessage(jvErrorText(played));
    } else if (check >= -1) {
        // Unlike the race video, any other answer also means no video.
        showMessage(none);
    } else {
        showMessage(jvErrorText(check));
    }
    jv.Release();
}

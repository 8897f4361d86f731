/*
 * Describes each memo as a target (table, ordered key columns and values, memo column, entry
 * texts, inter-process item) and runs one edit path over it. whereKeys and bindKeys both walk the
 * same ordered key list, so the placeholders in the SQL text and the bound values stay in step for
 * reading, deleting and writing. editMemo asks for the text, applies the length cut, stores or
 * deletes the row in the user database, then sends the item with the key values to every instance.
 */
#include "memo_edit.h"

#include "dbaccess.h"
#include "ipc.h"
#include "ipc_items.h"
#include "message_service.h"
#include "text_convert.h"

namespace {

// Joins the key columns as "col=? AND col=?"; the race/horse targets give "racecode=? AND
// umacode=?".
std::string whereKeys(const MemoTarget& t)
{
    std::string where;
    for (const auto& [column, value] : t.keys) where += (where.empty() ? "" : " AND ") + column + "=?";
    return where;
}

// Binds the key values from parameter `param` + 1 on.
void bindKeys(IBPP::Statement& st, int& param, const MemoTarget& t)
{
    // `param` stays with the caller, so a value bound after the keys (the memo text) takes the
    // next number; with two keys it ends at 2.
    for (const auto& key : t.keys) bindValue(st, ++param, key.second);
}

}  // namespace

namespace {
// A memo of one row keyed by one code, asked for as the memo of `label`.
MemoTarget codeMemoTarget(const char* table, const char* keyColumn, const std::string& code, const char* label,
                          const char* item)
{
    // Sets only table, one key, texts and item; column stays "memo" and both flags keep their
    // default true.
    MemoTarget t;
    t.table = table;
    t.keys = {{keyColumn, code}};
    t.prompt = u8(label) + u8("メモを入力してください。");
    t.caption = u8(label) + u8("メモ入力");
    t.item = item;
    return t;
}
}  // namespace

MemoTarget umaMemoTarget(const std::string& umacode)
{
    return codeMemoTarget("uma_memo", "umacode", umacode, "馬", ipcitem::kUmaMemo);
}

MemoTarget jockeyMemoTarget(const std::string& jockeyCode)
{
    return codeMemoTarget("jockey_memo", "jockey_code", jockeyCode, "騎手", ipcitem::kJockeyMemo);
}

MemoTarget trainerMemoTarget(const std::string& trainerCode)
{
    return codeMemoTarget("trainer_memo", "trainer_code", trainerCode, "調教師", ipcitem::kTrainerMemo);
}

MemoTarget yosouMemoTarget(const std::string& racecode, const std::string& umacode)
{
    // The prediction and results memos share one race_uma_memo row, so an emptied memo is written
    // as empty text instead of deleting the row and the other column with it.
    MemoTarget t;
    t.table = "race_uma_memo";
    t.keys = {{"racecode", racecode}, {"umacode", umacode}};
    t.column = "yosou_memo";
    t.prompt = u8("予想メモを入力してください。");
    t.caption = u8("予想メモ入力");
    t.item = ipcitem::kYosouMemo;
    t.deleteWhenEmpty = false;
    t.cutBeforeUnchangedTest = false;
    return t;
}

MemoTarget seisekiMemoTarget(const std::string& racecode, const std::string& umacode, SeisekiMemoWording wording)
{
    // Starts from the prediction target to keep its table, both keys and both flags; only column,
    // texts and item change.
    MemoTarget t = yosouMemoTarget(racecode, umacode);
    t.column = "seiseki_memo";
    const bool zensou = wording == SeisekiMemoWording::Zensou;
    t.prompt = u8(zensou ? "前走メモを入力してください。" : "成績メモを入力してください。");
    t.caption = u8(zensou ? "前走メモ入力" : "成績メモ入力");
    t.item = ipcitem::kSeisekiMemo;
    return t;
}

wxString readMemo(const MemoTarget& t)
{
    const auto rows = dbaccess::execute(DbId::User, "SELECT " + t.column + " FROM " + t.table + " WHERE " + whereKeys(t),
                                        [&](IBPP::Statement& st) {
                                            int param = 0;
                                            bindKeys(st, param, t);
                                        });
    // No row gives an empty text; otherwise column 1 of the first row, the one column selected.
    return rows.empty() ? wxString() : ibppGetWxString(rows.front(), 1);
}

MemoEdit editMemo(const MemoTarget& t, const wxString& oldText)
{
    MemoEdit edit;
    wxString text = oldText;
    // A cancelled entry returns Cancelled with an empty text; nothing is written or sent.
    if (!askText(t.prompt, t.caption, text)) return edit;
    // Tells the user, then keeps the first kMemoMaxLength characters: a 1250-character entry
    // becomes 1200.
    const auto cut = [&] {
        if (text.length() <= kMemoMaxLength) return;
        showMessage(wxString::Format(u8("メモの最大文字数(%d)を超えています。最大文字数を超えている分は保存されませんでした。"),
                                     static_cast<int>(kMemoMaxLength)));
        text.Truncate(kMemoMaxLength);
    };
    // Cut first, so that a text whose first kMemoMaxLength characters equal
    // the stored memo counts as unchanged: nothing is written or sent.
    if (t.cutBeforeUnchangedTest) cut();
    edit.text = text;
    if (text == oldText) {
        edit.result = MemoEditResult::Unchanged;
        return edit;
    }
    // The unchanged test saw the full text here, so a 1250-character entry whose first 1200
    // characters equal the stored memo is still cut, written and sent.
    if (!t.cutBeforeUnchangedTest) {
        cut();
        edit.text = text;
    }
    if (text.empty() && t.deleteWhenEmpty) {
        dbaccess::submit("DELETE FROM " + t.table + " WHERE " + whereKeys(t), [&](IBPP::Statement& st) {
            int param = 0;
            bindKeys(st, param, t);
        });
        edit.result = MemoEditResult::Deleted;
    } else {
        // For two keys this builds "( racecode,umacode,yosou_memo ) VALUES( ? , ? , ? )": the keys
        // first, the memo column last.
        std::string columns, marks;
        for (const auto& key : t.keys) {
            columns += key.first + ",";
            marks += "? , ";
        }
        dbaccess::submit("UPDATE OR INSERT INTO " + t.table + "( " + columns + t.column + " ) VALUES( " + marks + "? )",
                         [&](IBPP::Statement& st) {
                             int param = 0;
                             // Keys take parameters 1 to n and the text n+1, the order of the
                             // column list.
                             bindKeys(st, param, t);
                             bindValue(st, ++param, text);
                         });
        edit.result = MemoEditResult::Stored;
    }
    // The data is the key values joined without a separator; it is sent after both a store and a
    // delete, and an exception from submit skips it.
    std::string data;
    for (const auto& key : t.keys) data += key.second;
    ClientSideIPC().PokeAll(ipcitem::kTopic, wxString::FromUTF8(t.item), data.data(), data.size());
    return edit;
}

// The read runs first, so an exception from readMemo leaves the entry unshown.
MemoEdit editStoredMemo(const MemoTarget& t) { return editMemo(t, readMemo(t)); }

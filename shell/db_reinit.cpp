/*
 * Deletes a database file only while holding the acquisition lock, and only after the engine's
 * monitoring table shows no other attachment. The count runs on its own connection in a read
 * transaction.
 */
#include "db_reinit.h"

#include "acquisition_lock.h"
#include "db_setup.h"

#include <filesystem>

int countOtherAttachments(DbId id)
{
    try {
        IBPP::Database db = openDb(id);
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Execute(
            "SELECT COUNT(*) FROM MON$ATTACHMENTS "
            "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
        int64_t count = -1;
        // No row or a NULL count also gives -1.
        if (!st->Fetch() || st->Get(1, count)) count = -1;  // Get is true for NULL
        st->Close();
        tr->Commit();
        db->Disconnect();
        return static_cast<int>(count);
    } catch (const IBPP::Exception&) {
        // Any engine error gives -1, which reinitialiseDatabase treats as Failed.
        return -1;
    }
}

ReinitResult reinitialiseDatabase(DbId id)
{
    AcquisitionLock lock;
    // The lock is held until return, so both the check and the deletion happen under it.
    if (!lock.TryLock(100)) return ReinitResult::LockBusy;
    const std::string path = dbFilePath(id);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return ReinitResult::Failed;
    // Our own idle connections do not count.
    dbaccess::closeCachedAttachments(path);
    const int others = countOtherAttachments(id);
    if (others < 0) return ReinitResult::Failed;
    if (others > 0) return ReinitResult::InUse;
    if (!removeDatabaseFile(path)) return ReinitResult::Failed;
    return ReinitResult::Deleted;
}

-- Prepared with the importer but not run: a record of stage 0 writes nothing.
DELETE FROM hyousuu WHERE racecode=?;
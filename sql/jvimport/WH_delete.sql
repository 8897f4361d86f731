-- Prepared with the importer but not run: weights are never withdrawn.
UPDATE raceuma SET keiryou_funou=NULL,bataiju=NULL,zougen=NULL,update_timestamp=CURRENT_TIMESTAMP WHERE racecode=? AND umaban=?;
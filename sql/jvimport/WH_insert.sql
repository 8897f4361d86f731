-- The announced weight of one runner, found by race code and horse number.
UPDATE raceuma SET keiryou_funou=?,bataiju=?,zougen=?,update_timestamp=CURRENT_TIMESTAMP WHERE racecode=? AND umaban=?;
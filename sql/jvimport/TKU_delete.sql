-- Every nominated horse of the race, before each record rewrites them.
DELETE FROM tokubetsuuma WHERE racecode=?;
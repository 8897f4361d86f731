-- Stage 0: the runner is withdrawn. The horse number only tells apart
-- runners without a registered horse code.
DELETE FROM raceuma WHERE racecode=? AND umacode=? AND ( umacode<>'0000000000' OR umaban=? );
-- Stage 0: the meeting day of the course is withdrawn.
DELETE FROM schedule WHERE kaisaibi=? AND place=? AND kai=? AND nichi=?;
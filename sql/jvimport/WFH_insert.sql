-- One winning WIN5 combination of the day.
UPDATE OR INSERT INTO win5_haraimodosi(kaisaibi,umaban,haraimodosi,tekichuu_hyousuu)
VALUES(?,?,?,?)
MATCHING(kaisaibi,umaban);
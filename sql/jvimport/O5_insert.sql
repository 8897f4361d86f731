-- Firebird 3 takes no array parameter in UPDATE OR INSERT, so this updates
-- the row of the race, which the importer makes first when it is missing.
MERGE INTO odds t USING rdb$database ON t.racecode=?
WHEN MATCHED THEN UPDATE SET data_kubun=?,issued_time=?,tousuu=?,hatsubai_sanrenpuku=?,sanrenpuku=?,sanrenpuku_hyousuu=?,sakusei_bi=?,update_timestamp=CURRENT_TIMESTAMP;
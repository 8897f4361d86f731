-- Every stage but 0 replaces the stored row of its key.
UPDATE OR INSERT INTO breeder(breeder_code,data_kubun,name,name_short,name_kana,name_eng,location,honnen_year,honnen_honshoukin,honnen_fukashoukin,honnen_chakukaisuu,ruikei_year,ruikei_honshoukin,ruikei_fukashoukin,ruikei_chakukaisuu,jravan_sakuseibi,update_timestamp)
VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,CURRENT_TIMESTAMP)
MATCHING(breeder_code);
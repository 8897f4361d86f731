-- Mirrors every write of uma into uma_search. The importers rewrite a horse
-- after each of its races with the same name, flag and birthday: such a
-- write leaves uma_search alone.
CREATE TRIGGER uma_search_sync FOR uma AFTER INSERT OR UPDATE OR DELETE AS
BEGIN
  IF (UPDATING) THEN
    IF (NEW.umacode = OLD.umacode AND NEW.umaname IS NOT DISTINCT FROM OLD.umaname
        AND NEW.masshou_flag IS NOT DISTINCT FROM OLD.masshou_flag
        AND NEW.birthday IS NOT DISTINCT FROM OLD.birthday) THEN EXIT;
  IF (DELETING OR (UPDATING AND NEW.umacode <> OLD.umacode)) THEN
    DELETE FROM uma_search WHERE umacode = OLD.umacode;
  IF (NOT DELETING) THEN
    UPDATE OR INSERT INTO uma_search(umacode, umaname, masshou_flag, birthday)
    VALUES(NEW.umacode, NEW.umaname, NEW.masshou_flag, NEW.birthday) MATCHING(umacode);
END

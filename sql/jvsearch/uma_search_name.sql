-- For texts that many names hold: the search walks the names in order and
-- stops at its 200th match.
CREATE INDEX uma_search_name ON uma_search(umaname, umacode)

-- The columns the horse search filters and sorts on, one narrow row per
-- horse: a scan of uma itself unpacks every wide row. Kept in step with uma
-- by uma_search_sync.
CREATE TABLE uma_search(
  umacode char(10) not null,
  umaname varchar(36),
  masshou_flag char(1),
  birthday date,
  primary key(umacode)
)

-- The data specs that had read files before the database kept table jvfile:
-- at the next run of each, the files behind its position are taken as read,
-- once, and its row goes. A database made with the record has none.
CREATE TABLE jvfileseed(
  spec char(4) not null primary key
)

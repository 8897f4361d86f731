-- The stored files the acquisitions have read (state 1, with the size the
-- file had then, or 3 when records of it were refused, with the version
-- that told the file: its inode and change time), and those a run stopped
-- on and still owes (state 0, with where the file lay, 2 where what stood
-- under its name was no file, 4 where it had been read whole before, 5
-- where the run deleted it as damaged), so that no later run passes over a
-- file it did not read. Written with the records.
CREATE TABLE jvfile(
  spec char(4) not null,
  stamp char(14) not null,
  name varchar(255) character set ascii not null,
  state smallint not null,
  path varchar(4000),
  filesize bigint,
  fileversion bigint,
  primary key(spec, stamp, name)
)

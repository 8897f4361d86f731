-- The stored files the acquisitions have read (state 1), and those a run
-- stopped on and still owes (state 0, with where the file lay), so that no
-- later run passes over a file it did not read. Written with the records.
CREATE TABLE jvfile(
  spec char(4) not null,
  stamp char(14) not null,
  name varchar(255) character set ascii not null,
  state smallint not null,
  path varchar(4000),
  primary key(spec, stamp, name)
)

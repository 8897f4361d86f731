-- Marks in menu order (weight), the ruled-out mark last: its weight also
-- sorts ruled-out horses after the unmarked ones (horse number + 90000).
-- A mark's weight is its id x 1000, as saving its text writes it.
-- Colours are blue * 65536 + green * 256 + red.
INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(1,1000,'◎');
INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(2,2000,'○');
INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(3,3000,'▲');
INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(4,4000,'△');
INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(5,5000,'☆');
INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(6,6000,'×');
INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(-9999,99999,'消');
INSERT INTO check_uma_master(id,name,color) VALUES(1,'チェック馬1',255);
INSERT INTO check_uma_master(id,name,color) VALUES(2,'チェック馬2',16711680);
INSERT INTO check_uma_master(id,name,color) VALUES(3,'チェック馬3',32768);
INSERT INTO check_uma_master(id,name,color) VALUES(4,'チェック馬4',33023);
INSERT INTO check_uma_master(id,name,color) VALUES(5,'チェック馬5',8388736);
INSERT INTO check_uma_master(id,name,color) VALUES(6,'チェック馬6',8421376);
INSERT INTO check_uma_master(id,name,color) VALUES(7,'チェック馬7',16711935);
INSERT INTO check_uma_master(id,name,color) VALUES(8,'チェック馬8',16512);
INSERT INTO check_uma_master(id,name,color) VALUES(9,'チェック馬9',16744448);
INSERT INTO check_uma_master(id,name,color) VALUES(10,'チェック馬10',32896);
INSERT INTO check_race_master(id,name,color) VALUES(1,'チェックレース1',255);
INSERT INTO check_race_master(id,name,color) VALUES(2,'チェックレース2',16711680);
INSERT INTO check_race_master(id,name,color) VALUES(3,'チェックレース3',32768);
INSERT INTO check_race_master(id,name,color) VALUES(4,'チェックレース4',33023);
INSERT INTO check_race_master(id,name,color) VALUES(5,'チェックレース5',8388736);
INSERT INTO check_race_master(id,name,color) VALUES(6,'チェックレース6',8421376);
INSERT INTO check_race_master(id,name,color) VALUES(7,'チェックレース7',16711935);
INSERT INTO check_race_master(id,name,color) VALUES(8,'チェックレース8',16512);
INSERT INTO check_race_master(id,name,color) VALUES(9,'チェックレース9',16744448);
INSERT INTO check_race_master(id,name,color) VALUES(10,'チェックレース10',32896);
INSERT INTO check_race_master(id,name,color) VALUES(11,'チェックレース11',192);
INSERT INTO check_race_master(id,name,color) VALUES(12,'チェックレース12',8388608);
INSERT INTO check_race_master(id,name,color) VALUES(13,'チェックレース13',49152);
INSERT INTO check_race_master(id,name,color) VALUES(14,'チェックレース14',49407);
INSERT INTO check_race_master(id,name,color) VALUES(15,'チェックレース15',12583104);
INSERT INTO check_race_master(id,name,color) VALUES(16,'チェックレース16',12632064);
INSERT INTO check_race_master(id,name,color) VALUES(17,'チェックレース17',8405247);
INSERT INTO check_race_master(id,name,color) VALUES(18,'チェックレース18',6316128);
INSERT INTO check_race_master(id,name,color) VALUES(19,'チェックレース19',12582976);
INSERT INTO check_race_master(id,name,color) VALUES(20,'チェックレース20',49280);
// Writes operator-log rows into the store of the data directory given as its
// argument until it is killed, printing the number of every row whose insert
// returned true, right after the call returned.
#include <chronica/QOperatorDB.h>

#include <QCoreApplication>
#include <QTextCodec>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data directory>\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    setenv("VELMORA_USER_DIR", argv[1], 1);
    QOperatorDB* db = QOperatorDB::GetInstance();
    if (!db->connectDataBase("QSQLITE", "Velmora") || !db->createTable())
        return 1;
    // Bounded, should the parent never kill it.
    for (int row = 0; row < 1000000; ++row) {
        const std::string text = "row " + std::to_string(row);
        if (db->insertTable(E_LOG_OPERATOR, text.c_str())) {
            std::printf("%d\n", row);
            std::fflush(stdout);
        }
    }
    return 0;
}

// A vdir: a directory of vCards, one card a file named after its UID with
// ".vcf", as khard and vdirsyncer's filesystem storage keep contacts.
#pragma once

#include <string>
#include <vector>

#include "addrbook/records/book_transfer.h"

// The ".vcf" files of directory `dir` (DOS names, in name order), regular
// files only.
std::vector<std::string> book_vdir_cards(const char* dir);

// booklift --export vdir: the book is the master of the directory. Each
// entry's card is written where its bytes differ from the file of its name
// (replaced safely) and left alone where they are the same; a file named by
// a UID of the derived form (card_uid_form) that the book no longer gives is
// removed, and only after every card was written; every other file stays.
BookTransferStatus book_vdir_export(const BookFormat* format, const char* book_name, const char* dir,
                                    const BookExportOptions& options);

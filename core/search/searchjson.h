#pragma once
// A search in the data folder's files: searches.json keeps each slot's, seen-items.json each remembered run's,
// both in this one form. Refinements are written only when one is set, so a search without any is written as
// before there were refinements, and a search written then reads as one without any.
#include <QJsonObject>

#include "core/ebay/search.h"

// The search's fields, added to the object that holds it.
void searchToJson(const Search& search, QJsonObject& object);
// Reads the search from the object that holds it, all or none. False when it is not one the editor makes: words
// longer than the box takes, a choice it does not offer, a price it would not take, words to leave out it would
// not keep as they are.
bool searchFromJson(const QJsonObject& object, Search& search);

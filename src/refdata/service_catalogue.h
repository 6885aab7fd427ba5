#pragma once
// Rules of the service catalogue (table khedmat).

#include <QString>

#include <optional>

// The main services ship with the database under the keys 18 to 39 and stay.
bool isMainServiceKey(double key);

// The order of the catalogue's title list: Persian alphabetical order (پ after ب, گ after ک),
// ignoring case.
bool serviceTitleBefore(const QString& a, const QString& b);

// The four boxes of a service as the catalogue window writes them.
struct ServiceFields {
    QString code;      // kh_code, at most 8 characters
    QString name;      // kh_name, at most 100 characters
    QString kCount;    // tedad_k, a number
    QString latinName; // en_name, at most 35 characters
};

// The K count the database stores for the typed text: the trimmed text must be a whole
// number ("3") or a decimal ("1.5"); anything else, an empty text included, is refused.
std::optional<double> serviceKCount(const QString& text);

// Whether the database takes the fields: code and title not blank and within their sizes,
// the K count a number, the Latin title within its size (it may be empty).
bool serviceFieldsAcceptable(const ServiceFields& fields);

#pragma once

// The encoders behind EncodeBarcode, one family per source file. Each takes
// its own copy of the data, returns 0 (encoded) or the refusal code, and
// leaves the record as it found it except for what it wrote before a
// refusal. Symbology numbers are those of EncodeBarcode.
#include <string>

#include "barcodes/zsBarSymbology.h"

namespace zsbar {

// IATA (5), Industrial (6), Data Logic (8) and Matrix (9) 2 of 5.
int two_of_five(zsBarSymbology& symbol, std::string const& data);
int interleaved_two_of_five(zsBarSymbology& symbol, std::string const& data);
// Identcode (22) and Leitcode (23).
int deutsche_post(zsBarSymbology& symbol, std::string const& data);
int itf14(zsBarSymbology& symbol, std::string const& data);

// Code 128 (13, 14) and NVE-18's form of it (41: FNC1 after the start).
int code_128(zsBarSymbology& symbol, std::string const& data);
// GS1-128 from application identifiers in square brackets.
int ean_128(zsBarSymbology& symbol, std::string const& data);
int nve18(zsBarSymbology& symbol, std::string const& data);
int ean14(zsBarSymbology& symbol, std::string const& data);

// EAN-8/13 with add-ons (27), UPC-A (67), UPC-E (69), ISBN (32).
int eanx(zsBarSymbology& symbol, std::string const& data);

}  // namespace zsbar

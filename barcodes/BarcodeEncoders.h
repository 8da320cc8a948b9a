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
// Code 16K (15): stacked rows of five Code 128 characters.
int code_16k(zsBarSymbology& symbol, std::string const& data);
// GS1-128 from application identifiers in square brackets.
int ean_128(zsBarSymbology& symbol, std::string const& data);
int nve18(zsBarSymbology& symbol, std::string const& data);
int ean14(zsBarSymbology& symbol, std::string const& data);

// EAN-8/13 with add-ons (27), UPC-A (67), UPC-E (69), ISBN (32).
int eanx(zsBarSymbology& symbol, std::string const& data);

// Codabar (10), Code 11 (12), Flattermarken (31), MSI Plessey (40),
// Telepen (65) and Telepen Numeric (66).
int codabar(zsBarSymbology& symbol, std::string const& data);
int code_11(zsBarSymbology& symbol, std::string const& data);
int flattermarken(zsBarSymbology& symbol, std::string const& data);
int msi_plessey(zsBarSymbology& symbol, std::string const& data);
int telepen(zsBarSymbology& symbol, std::string const& data);
int telepen_numeric(zsBarSymbology& symbol, std::string const& data);
// The sixteen-module width string of a Telepen value 0 to 127.
std::string telepen_pattern(int value);

// Pharmacode (45), two-track (46), PLANET (47) and POSTNET (49).
int pharmacode(zsBarSymbology& symbol, std::string const& data);
int pharmacode_two_track(zsBarSymbology& symbol, std::string const& data);
int postnet_planet(zsBarSymbology& symbol, std::string const& data);
// A bar cell written straight into the matrix; 1 outside it.
int set_module(zsBarSymbology& symbol, int row, int column);

// Code 39 (17), LOGMARS (36), Extended Code 39 (29), Code 32 (16), PZN (50)
// and Code 93 (19).
int c39(zsBarSymbology& symbol, std::string const& data);
int extended_code_39(zsBarSymbology& symbol, std::string const& data);
int code_32(zsBarSymbology& symbol, std::string const& data);
int pzn(zsBarSymbology& symbol, std::string const& data);
int code_93(zsBarSymbology& symbol, std::string const& data);

}  // namespace zsbar

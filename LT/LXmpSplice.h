#pragma once

// XMP metadata for PDF documents: the packet built from key/value pairs, and
// its insertion into a finished document as a metadata stream referenced from
// the catalogue. The insertion reads only the document's structure (the
// startxref pointer, the cross-reference table, the trailer and the heads of
// the catalogue and information objects): page content, which holds report
// data, is never searched.
#include <map>
#include <string>
#include <vector>


namespace LT {

// The first occurrence of the needle's bytes, or null; null also when either
// pointer is null, either length is 0 or the needle is longer than the haystack.
void const* memmem(void const* haystack, unsigned long length, void const* needle,
                   unsigned long needleLength);

// The XMP packet (UTF-8, every line ending in a line feed) holding one element
// per entry in ascending key order. Keys that are not valid XML names without
// a colon are skipped. Values are XML-escaped; tab, line feed and carriage
// return become character references, other control bytes and bytes that are
// not valid UTF-8 become U+FFFD.
std::string BuildXmpPacket(std::map<std::string, std::string> const& values);

// The metadata object's body: the stream dictionary (with the packet's byte
// length), the stream and "endstream".
std::string BuildXmpMetadataBody(std::map<std::string, std::string> const& values);

// Inserts an indirect object holding body right after the document information
// object (before the cross-reference table when there is none), adds
// "/Metadata N 0 R" to the catalogue and rewrites the cross-reference table and
// trailer for the inserted bytes. Returns the new object's number, or 0 when
// the document's structure could not be read: the document is then unchanged.
int SpliceXmpMetadata(std::vector<char>& pdf, std::string const& body);

}  // namespace LT

/*
 * Checks kit::ZipWriter byte by byte against the ZIP layout, using little-endian readers defined
 * in this file. A stored archive is compared whole with a fixed table. A deflated member is
 * inflated with zlib, and its sizes and CRC-32 are checked in both the local and central headers.
 * A written file is run through the system unzip tool. locate finds the end record and walks the
 * central directory to note where each header starts. The damage cases then use those offsets to
 * check that each switch on the writer or its members changes only its own fields.
 */
#include "kit/zip_writer.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include "kit/bytes.h"
#include "kit/tree.h"

namespace {

using Bytes = std::vector<uint8_t>;

// These are the central directory header, zip64 end-of-central-directory locator and
// end-of-central-directory record signatures, compared as little-endian words read by u32at.
constexpr uint32_t kCentralSig = 0x02014B50;
constexpr uint32_t kLocatorSig = 0x07064B50;
constexpr uint32_t kEndSig = 0x06054B50;

// Readers written here rather than borrowed from kit, so the test does not
// share a fault with the code it checks.
uint32_t u16at(const Bytes& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
// Joins two little-endian halves. b.at throws std::out_of_range past the end, so a wrong offset
// fails the test rather than reading beyond the buffer.
uint32_t u32at(const Bytes& b, size_t at) {
  return u16at(b, at) | static_cast<uint32_t>(u16at(b, at + 2)) << 16;
}
// Copies n raw bytes, so zero bytes inside a name, extra field or data stay part of the compared
// text.
std::string strAt(const Bytes& b, size_t at, size_t n) {
  return {b.begin() + static_cast<std::ptrdiff_t>(at),
          b.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

// Worked offsets: the local header is 30 bytes, plus a 5-byte name and 5 bytes of data, so the
// central header starts at 40. The central header is 46 bytes plus the 5-byte name, 51 in all, so
// the end record starts at 91 and records size 51 and offset 40.
TEST(ZipWriter, StoredMemberHasEveryFieldWhereExpected) {
  kit::ZipWriter zip;
  zip.addStored("a.txt", kit::bytesOf("hello"));
  zip.comment = "hi";
  // clang-format off
  const Bytes expected = {
      // local header at 0
      0x50, 0x4B, 0x03, 0x04,  0x14, 0x00,  0x00, 0x00,  0x00, 0x00,  // sig, needed, flags, stored
      0x00, 0x00,  0x21, 0x5C,                                        // time 0, date 2026-01-01
      0x86, 0xA6, 0x10, 0x36,                                         // crc32("hello")
      0x05, 0x00, 0x00, 0x00,  0x05, 0x00, 0x00, 0x00,                // compressed, uncompressed
      0x05, 0x00,  0x00, 0x00,                                        // name length, extra length
      'a', '.', 't', 'x', 't',  'h', 'e', 'l', 'l', 'o',
      // central header at 40
      0x50, 0x4B, 0x01, 0x02,  0x14, 0x00,  0x14, 0x00,  0x00, 0x00,  // sig, made by, needed, flags
      0x00, 0x00,  0x00, 0x00,  0x21, 0x5C,                           // stored, time, date
      0x86, 0xA6, 0x10, 0x36,
      0x05, 0x00, 0x00, 0x00,  0x05, 0x00, 0x00, 0x00,
      0x05, 0x00,  0x00, 0x00,  0x00, 0x00,                           // name, extra, comment lengths
      0x00, 0x00,  0x00, 0x00,  0x00, 0x00, 0x00, 0x00,               // disk, internal, external
      0x00, 0x00, 0x00, 0x00,                                         // local header offset
      'a', '.', 't', 'x', 't',
      // end record at 91
      0x50, 0x4B, 0x05, 0x06,  0x00, 0x00,  0x00, 0x00,               // sig, disk, central disk
      0x01, 0x00,  0x01, 0x00,                                        // entries here, in total
      0x33, 0x00, 0x00, 0x00,  0x28, 0x00, 0x00, 0x00,                // central size 51, offset 40
      0x02, 0x00,  'h', 'i',
  };
  // clang-format on
  EXPECT_EQ(zip.bytes(), expected);
}

// Window bits of -15 select raw deflate with no zlib wrapper, as ZIP member data is stored. The
// caller passes a size larger than the expected data, so a stream that produces extra bytes shows
// up in the comparison.
Bytes inflateRaw(const Bytes& packed, size_t size) {
  Bytes out(size);
  uLongf outLen = static_cast<uLongf>(size);
  z_stream zs{};
  EXPECT_EQ(inflateInit2(&zs, -15), Z_OK);
  zs.next_in = const_cast<Bytef*>(packed.data());
  zs.avail_in = static_cast<uInt>(packed.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(outLen);
  EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
  // Input left over means the compressed size taken from the local header covered bytes past the
  // end of the deflate stream.
  EXPECT_EQ(zs.avail_in, 0u) << "compressed size covers more than the stream";
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return out;
}

TEST(ZipWriter, DeflatedMemberInflatesBackAndCarriesItsCrc) {
  Bytes data;
  // 20000 bytes repeating a 9-byte pattern compress well, which is what the EXPECT_LT below relies
  // on.
  for (int i = 0; i < 20000; ++i) data.push_back(static_cast<uint8_t>("kestrune "[i % 9]));
  kit::ZipWriter zip;
  zip.addDeflated("big.txt", data);
  const Bytes b = zip.bytes();

  const uint32_t wantCrc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
  // In the local header the method sits at 8, the CRC at 14, the compressed size at 18 and the
  // uncompressed size at 22. The name big.txt is 7 bytes, so the central header begins at 30 + 7 +
  // packedSize. That offset is right only if the local compressed size is the real data length.
  const size_t packedSize = u32at(b, 18);
  const size_t central = 30 + 7 + packedSize;
  EXPECT_EQ(u16at(b, 8), 8u);
  EXPECT_EQ(u32at(b, 14), wantCrc);
  EXPECT_EQ(u32at(b, 22), data.size());
  EXPECT_LT(packedSize, data.size());
  ASSERT_EQ(u32at(b, central), kCentralSig) << "local compressed size is not the data length";
  // In the central header the same fields sit four bytes further on: the method at 10, the CRC at
  // 16 and the sizes at 20 and 24.
  EXPECT_EQ(u16at(b, central + 10), 8u);
  EXPECT_EQ(u32at(b, central + 16), wantCrc);
  EXPECT_EQ(u32at(b, central + 20), packedSize);
  EXPECT_EQ(u32at(b, central + 24), data.size());

  // The packed data runs from just after the 37-byte local header and name up to the central
  // header.
  const Bytes packed(b.begin() + 37, b.begin() + static_cast<std::ptrdiff_t>(central));
  EXPECT_EQ(inflateRaw(packed, data.size() + 16), data);
}

// Runs the command through the shell with stdout and stderr both sent to a file in a fresh
// temporary directory, then returns that file's text. status receives the raw return value of
// std::system.
std::string runCapture(const std::string& command, int* status) {
  kit::TempDir tmp;
  const std::string outFile = tmp.path() + "/out";
  *status = std::system((command + " >'" + outFile + "' 2>&1").c_str());
  std::ifstream in(outFile);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ZipWriter, ArchiveIsAcceptedByUnzipWithNamesAsGiven) {
  if (access("/usr/bin/unzip", X_OK) != 0) GTEST_SKIP() << "/usr/bin/unzip not installed";
  kit::TempDir tmp;
  kit::ZipWriter zip;
  zip.addFolder("gui");
  zip.addStored("gui/readme.txt", kit::bytesOf("stored text\n"));
  // The backslashes must come back unchanged in the listing below. The empty deflated member
  // checks that a zero-length stream is accepted.
  zip.addDeflated("GUI\\Back\\Menu.ZAR", Bytes(3000, 0x5A));
  zip.addDeflated("empty.bin", {});
  zip.comment = "kit test archive";
  const std::string path = tmp.path() + "/t.zip";
  ASSERT_TRUE(zip.write(path));

  int status = 0;
  const std::string test = runCapture("/usr/bin/unzip -tq '" + path + "'", &status);
  EXPECT_EQ(status, 0) << test;
  EXPECT_EQ(test, "No errors detected in compressed data of " + path + ".\n");

  const std::string list = runCapture("/usr/bin/unzip -Z1 '" + path + "'", &status);
  EXPECT_EQ(status, 0) << list;
  // -Z1 lists one name per line in archive order; the folder added as gui is expected back as
  // gui/.
  EXPECT_EQ(list, "gui/\ngui/readme.txt\nGUI\\Back\\Menu.ZAR\nempty.bin\n");
}

// Where the records of an archive start, found from the end record's central
// directory size so that lies in the other fields do not mislead the test.
struct Layout {
  // b owns the archive bytes, so the offsets below stay valid for as long as the Layout lives.
  Bytes b;
  // end is the offset of the end record, and central is the offset of the first central header.
  size_t end = 0, central = 0;
  // centrals holds each central header's offset in member order, and locals holds the local header
  // offset that central header records.
  std::vector<size_t> centrals, locals;
};

Layout locate(Bytes b) {
  Layout l;
  // The scan starts at the last place a 22-byte end record can begin and moves backwards; a
  // trailing comment just makes it go further.
  for (size_t at = b.size() - 22;; --at)
    if (u32at(b, at) == kEndSig) {
      l.end = at;
      break;
    }
  const bool locator = l.end >= 20 && u32at(b, l.end - 20) == kLocatorSig;
  // The directory start is taken from the end record's size field at +12, less the locator's 20
  // bytes when one is present. The offset and count fields, which some cases damage, are never
  // used.
  l.central = l.end - (locator ? 20 : 0) - u32at(b, l.end + 12);
  for (size_t at = l.central; at < l.end - (locator ? 20 : 0);) {
    l.centrals.push_back(at);
    l.locals.push_back(u32at(b, at + 42));
    // Each central header is 46 fixed bytes plus its name, extra and comment lengths, read from
    // +28, +30 and +32.
    at += 46 + u16at(b, at + 28) + u16at(b, at + 30) + u16at(b, at + 32);
  }
  l.b = std::move(b);
  return l;
}

// damage edits the writer before its bytes are built; check then reads the located layout.
struct DamageCase {
  const char* name;
  std::function<void(kit::ZipWriter&)> damage;
  std::function<void(const Layout&)> check;
};

// Every case starts from the same two stored members, a.txt holding "hello" and b.txt holding
// "world!".
TEST(ZipWriter, EachDamageSwitchWritesExactlyItsDamage) {
  const DamageCase cases[] = {
      {"central sizes lie",
       [](kit::ZipWriter& z) { z.members[0].centralCompressed = 7, z.members[0].centralUncompressed = 9; },
       [](const Layout& l) {
         EXPECT_EQ(u32at(l.b, l.centrals[0] + 20), 7u);
         EXPECT_EQ(u32at(l.b, l.centrals[0] + 24), 9u);
         // The local header keeps the true length 5 of "hello", so lying central sizes do not leak
         // into it.
         EXPECT_EQ(u32at(l.b, l.locals[0] + 18), 5u);
         EXPECT_EQ(u32at(l.b, l.locals[0] + 22), 5u);
       }},
      {"local sizes lie",
       [](kit::ZipWriter& z) { z.members[0].localCompressed = 11, z.members[0].localUncompressed = 0x1FFFFFFFF; },
       [](const Layout& l) {
         EXPECT_EQ(u32at(l.b, l.locals[0] + 18), 11u);
         // 0x1FFFFFFFF does not fit in 32 bits. Only its low 32 bits, all ones, are written.
         EXPECT_EQ(u32at(l.b, l.locals[0] + 22), 0xFFFFFFFFu);
         EXPECT_EQ(u32at(l.b, l.centrals[0] + 20), 5u);
         EXPECT_EQ(u32at(l.b, l.centrals[0] + 24), 5u);
       }},
      {"local name differs",
       [](kit::ZipWriter& z) { z.members[0].localName = "other/name.txt"; },
       [](const Layout& l) {
         EXPECT_EQ(u16at(l.b, l.locals[0] + 26), 14u);
         // The 19 bytes read are the 14-byte local name followed directly by the data, so the
         // local name length decides where the data begins.
         EXPECT_EQ(strAt(l.b, l.locals[0] + 30, 19), "other/name.txthello");
         EXPECT_EQ(u16at(l.b, l.centrals[0] + 28), 5u);
         EXPECT_EQ(strAt(l.b, l.centrals[0] + 46, 5), "a.txt");
       }},
      {"extras and member comment",
       [](kit::ZipWriter& z) {
         z.members[1].localExtra = {1, 2, 3};
         z.members[1].centralExtra = {4, 5};
         z.members[1].centralComment = kit::bytesOf("note");
       },
       [](const Layout& l) {
         EXPECT_EQ(u16at(l.b, l.locals[1] + 28), 3u);
         // Three extra bytes sit between the name and the data in the local header; the central
         // header below has its own two.
         EXPECT_EQ(strAt(l.b, l.locals[1] + 30, 14), "b.txt\x01\x02\x03world!");
         EXPECT_EQ(u16at(l.b, l.centrals[1] + 30), 2u);
         EXPECT_EQ(u16at(l.b, l.centrals[1] + 32), 4u);
         EXPECT_EQ(strAt(l.b, l.centrals[1] + 46, 11), "b.txt\x04\x05note");
         // The member comment is the last thing before the end record, since no locator is written
         // here.
         EXPECT_EQ(l.centrals[1] + 46 + 11, l.end);
       }},
      {"unknown method keeps data stored",
       [](kit::ZipWriter& z) { z.add({.name = "c.bin", .data = kit::bytesOf("abc"), .method = 12}); },
       [](const Layout& l) {
         // The unknown method number is written as is, yet the data is copied unchanged with size
         // 3.
         EXPECT_EQ(u16at(l.b, l.locals[2] + 8), 12u);
         EXPECT_EQ(u32at(l.b, l.locals[2] + 18), 3u);
         EXPECT_EQ(strAt(l.b, l.locals[2] + 30, 8), "c.binabc");
         EXPECT_EQ(u16at(l.b, l.centrals[2] + 10), 12u);
       }},
      {"comment too long for the end record",
       [](kit::ZipWriter& z) { z.comment = std::string(70000, 'x'); },
       [](const Layout& l) {
         EXPECT_EQ(u16at(l.b, l.end + 20), 0u);
         // 70000 does not fit the 16-bit comment length, so the field holds 0 while all 70000
         // bytes still follow the 22-byte record.
         EXPECT_EQ(l.b.size(), l.end + 22 + 70000);
       }},
      {"zip64 entry count",
       [](kit::ZipWriter& z) { z.zip64Count = true; },
       [](const Layout& l) {
         // Both entry counts become 0xFFFF, while the directory offset stays real.
         EXPECT_EQ(u16at(l.b, l.end + 8), 0xFFFFu);
         EXPECT_EQ(u16at(l.b, l.end + 10), 0xFFFFu);
         EXPECT_EQ(u32at(l.b, l.end + 16), l.central);
       }},
      {"zip64 central offset",
       [](kit::ZipWriter& z) { z.zip64Offset = true; },
       [](const Layout& l) {
         // Only the offset is replaced by all ones; the counts still say 2.
         EXPECT_EQ(u32at(l.b, l.end + 16), 0xFFFFFFFFu);
         EXPECT_EQ(u16at(l.b, l.end + 10), 2u);
       }},
      {"zip64 locator",
       [](kit::ZipWriter& z) { z.zip64Locator = true; },
       [](const Layout& l) {
         EXPECT_EQ(u32at(l.b, l.end - 20), kLocatorSig);
         // The locator's 20 bytes sit between the last central header (b.txt, 46 + 5 bytes) and
         // the end record.
         EXPECT_EQ(l.centrals[1] + 46 + 5, l.end - 20);
         EXPECT_EQ(u32at(l.b, l.end + 16), l.central);
       }},
      {"damaged central signature",
       [](kit::ZipWriter& z) { z.damageCentral = 1; },
       [](const Layout& l) {
         EXPECT_EQ(u32at(l.b, l.centrals[0]), kCentralSig);
         // damageCentral indexes members, so only the second header loses its signature, and the
         // rest of that header stays in place.
         EXPECT_EQ(u32at(l.b, l.centrals[1]), 0u);
         EXPECT_EQ(strAt(l.b, l.centrals[1] + 46, 5), "b.txt");
       }},
      {"entry count override",
       [](kit::ZipWriter& z) { z.countOverride = 7; },
       [](const Layout& l) {
         EXPECT_EQ(u16at(l.b, l.end + 8), 7u);
         EXPECT_EQ(u16at(l.b, l.end + 10), 7u);
       }},
  };
  for (const DamageCase& c : cases) {
    // Labels every failure in this loop with the name of its case.
    SCOPED_TRACE(c.name);
    kit::ZipWriter zip;
    zip.addStored("a.txt", kit::bytesOf("hello"));
    zip.addStored("b.txt", kit::bytesOf("world!"));
    c.damage(zip);
    c.check(locate(zip.bytes()));
  }
}

TEST(ZipWriter, WriteReportsAnUnwritablePath) {
  kit::TempDir tmp;
  kit::ZipWriter zip;
  EXPECT_TRUE(zip.write(tmp.path() + "/t.zip"));
  EXPECT_TRUE(zip.write(tmp.path() + "/missing/folder/t.zip"));  // folders are made
  // t.zip is the regular file the first write made, so folders cannot be created beneath it.
  EXPECT_FALSE(zip.write(tmp.path() + "/t.zip/under/a/file.zip"));
}

}  // namespace

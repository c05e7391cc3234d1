// A ZIP archive dropped onto the page, unpacked in the page's memory by the browser's own
// inflater (DecompressionStream): the central directory is read with every offset and
// length checked against the bytes there, and an entry that cannot be read safely is left
// out with its reason, as the desktop program leaves it out of an archive drive.
'use strict';
(function () {
  const limits = {
    largestFile: 16 << 20,      // as a dropped file
    largestPack: 64 << 20,      // everything unpacked from one archive
    largestRatio: 1000,         // unpacked to packed: deflate stops near 1032
    ratioFloor: 1 << 20,        // entries up to this size are never taken for bombs
    mostEntries: 65535,
  };

  // CRC-32 (the ZIP polynomial), for the check of each unpacked entry.
  const crcTable = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }

  // Names are UTF-8 when the entry says so, else the DOS code page: bytes past ASCII are
  // kept as the characters of the same number, which the page's name rules then clean.
  function nameOf(bytes, utf8) {
    if (utf8) return new TextDecoder('utf-8').decode(bytes);
    let name = '';
    for (const b of bytes) name += String.fromCharCode(b);
    return name;
  }

  // Why a name may not be unpacked, or null: one that would climb out or starts at a root.
  function badName(name) {
    if (name.startsWith('/') || name.startsWith('\\') || /^[A-Za-z]:/.test(name)) return 'an absolute path';
    if (name.split(/[\\/]/).some((part) => part === '..')) return 'a name with ".."';
    return null;
  }

  // Inflates raw deflate data, stopping once more than `expected` bytes come out.
  async function inflate(packed, expected) {
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const reader = stream.getReader();
    const out = new Uint8Array(expected);
    let total = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (total + value.length > expected) return { bomb: true };
        out.set(value, total);
        total += value.length;
      }
    } catch (e) {
      return { damaged: true };
    } finally {
      reader.releaseLock();
    }
    return { data: out, total };
  }

  // The end-of-central-directory record: its offset, or -1.
  function findEnd(view) {
    const first = Math.max(0, view.byteLength - 22 - 0xFFFF);
    for (let at = view.byteLength - 22; at >= first; at--) {
      if (view.getUint32(at, true) === 0x06054B50 && at + 22 + view.getUint16(at + 20, true) <= view.byteLength) return at;
    }
    return -1;
  }

  // { files: [{ path, data }], leftOut: [{ path, reason }], error }: error alone when the
  // archive as a whole cannot be read.
  async function unpackZip(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const files = [], leftOut = [];
    const end = findEnd(view);
    if (end < 0) return { error: 'not a ZIP archive, or one damaged or cut short (no central directory found)' };
    const count = view.getUint16(end + 10, true);
    const directorySize = view.getUint32(end + 12, true);
    const directoryStart = view.getUint32(end + 16, true);
    if (count === 0xFFFF || directoryStart === 0xFFFFFFFF) return { error: 'a ZIP64 archive, which the page does not open' };
    if (directoryStart + directorySize > end) return { error: 'damaged: its central directory lies past its end' };
    if (count > limits.mostEntries) return { error: 'more than ' + limits.mostEntries + ' entries' };
    let at = directoryStart, unpacked = 0;
    for (let i = 0; i < count; i++) {
      if (at + 46 > end || view.getUint32(at, true) !== 0x02014B50) return { error: 'damaged: its central directory is cut short' };
      const flags = view.getUint16(at + 8, true);
      const method = view.getUint16(at + 10, true);
      const crc = view.getUint32(at + 16, true);
      const packedSize = view.getUint32(at + 20, true);
      const size = view.getUint32(at + 24, true);
      const nameLength = view.getUint16(at + 28, true);
      const extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      if (at + 46 + nameLength > end) return { error: 'damaged: its central directory is cut short' };
      const path = nameOf(bytes.subarray(at + 46, at + 46 + nameLength), (flags & 0x800) !== 0);
      at += 46 + nameLength + extraLength + commentLength;
      if (path.endsWith('/') || path.endsWith('\\')) continue;  // folders come with their files
      const leave = (reason) => leftOut.push({ path, reason });
      const bad = badName(path);
      if (bad) { leave(bad); continue; }
      if (flags & 1) { leave('encrypted'); continue; }
      if (method !== 0 && method !== 8) { leave('compressed by a method the page cannot unpack'); continue; }
      if (size === 0xFFFFFFFF || packedSize === 0xFFFFFFFF) { leave('a ZIP64 entry, which the page does not open'); continue; }
      if (size > limits.largestFile) { leave('larger than ' + (limits.largestFile >> 20) + ' MB'); continue; }
      if (size > limits.ratioFloor && size > packedSize * limits.largestRatio) {
        leave('a ZIP bomb: it claims to unpack to over ' + limits.largestRatio + ' times its size');
        continue;
      }
      if (unpacked + size > limits.largestPack) { leave('the pack unpacks to more than ' + (limits.largestPack >> 20) + ' MB'); continue; }
      if (local + 30 > bytes.length || view.getUint32(local, true) !== 0x04034B50) { leave('damaged: its local header is missing'); continue; }
      const dataStart = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      if (dataStart + packedSize > bytes.length) { leave('damaged: its data are cut short'); continue; }
      const packed = bytes.subarray(dataStart, dataStart + packedSize);
      let data;
      if (method === 0) {
        if (packedSize !== size) { leave('damaged: a stored entry whose sizes differ'); continue; }
        data = packed.slice();
      } else {
        const result = await inflate(packed, size);
        if (result.bomb) { leave('a ZIP bomb: its data unpack to more than the ' + size + ' bytes it states'); continue; }
        if (result.damaged) { leave('damaged: its data do not unpack'); continue; }
        if (result.total !== size) { leave('damaged: its data unpack to ' + result.total + ' bytes, not the ' + size + ' it states'); continue; }
        data = result.data;
      }
      if (crc32(data) !== crc) { leave('damaged: its CRC does not match'); continue; }
      unpacked += size;
      files.push({ path, data });
    }
    return { files, leftOut };
  }

  // Whether the bytes start as a ZIP archive does.
  function isZip(bytes) {
    return bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4B &&
      ((bytes[2] === 3 && bytes[3] === 4) || (bytes[2] === 5 && bytes[3] === 6));
  }

  window.vvZip = { unpackZip, isZip, limits };
})();

// Glue between the page and the game's runtime, compiled into inklegion.js
// (emcc --pre-js): the store's folder in IndexedDB and the trace for the page.

// The store's folder /data lives in IndexedDB. It is loaded before main runs
// (main opens the store), and copied back after every write to the store.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("ink-store");
  FS.syncfs(true, function (err) {
    if (err) console.warn("inklegion: the saved game could not be loaded (" + err + "); starting a new one");
    Module["inkStoreAtLoad"] = Module["inkStoreDigest"]();
    removeRunDependency("ink-store");
  });
});

// One copy to IndexedDB at a time; writes made during a copy get one more copy
// after it. A tab closed before the last copy finishes loses that last write.
var inkStoreSync = { busy: false, again: false };
Module["inkStoreWritten"] = function () {
  if (inkStoreSync.busy) {
    inkStoreSync.again = true;
    return;
  }
  inkStoreSync.busy = true;
  FS.syncfs(false, function (err) {
    inkStoreSync.busy = false;
    if (err) console.warn("inklegion: the game could not be saved (" + err + ")");
    if (inkStoreSync.again) {
      inkStoreSync.again = false;
      Module["inkStoreWritten"]();
    }
  });
};
// Whether every write so far has reached IndexedDB.
Module["inkStoreSynced"] = function () {
  return !inkStoreSync.busy && !inkStoreSync.again;
};

// Total size and FNV-1a hash of the files in the store's folder (names and
// contents), or null when it holds none.
Module["inkStoreDigest"] = function () {
  var names = FS.readdir("/data").filter(function (n) { return n !== "." && n !== ".."; }).sort();
  if (!names.length) return null;
  var h = 0x811c9dc5, size = 0;
  function mix(bytes) {
    for (var i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
  }
  names.forEach(function (n) {
    if (!FS.isFile(FS.stat("/data/" + n).mode)) return;
    var bytes = FS.readFile("/data/" + n);
    mix(new TextEncoder().encode(n));
    mix(bytes);
    size += bytes.length;
  });
  return { files: names.join(","), size: size, hash: h };
};

// The trace file, when the page asked for one (the game flushes it every frame).
Module["inkReadTrace"] = function () {
  try {
    return FS.readFile(Module["inkTraceFile"], { encoding: "utf8" });
  } catch (e) {
    return "";
  }
};

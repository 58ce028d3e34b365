// Runs inside the module before `main`: the environment the page's settings give, and the
// preferences kept in the browser's localStorage. The app keeps its preferences in one small
// file, rewritten whole and renamed into place on each change; the copy in memory is read from
// localStorage at start, and each time the file is renamed into place it is stored there whole.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var env = Module.orvantheEnv || {};
  for (var key in env) ENV[key] = env[key];
  var folder = '/prefs';
  var file = folder + '/orvanthe/prefs.json';
  var storageKey = 'orvanthe/prefs.json';
  ENV.XDG_CONFIG_HOME = folder;
  FS.mkdirTree(folder + '/orvanthe');
  var storage = null;
  try { storage = window.localStorage; } catch (e) { /* storage is turned off: preferences last one visit */ }
  if (storage) {
    var stored = storage.getItem(storageKey);
    if (stored !== null) FS.writeFile(file, stored);
  }
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(FS, arguments);
    if (storage && to === file) {
      try { storage.setItem(storageKey, FS.readFile(file, {encoding: 'utf8'})); } catch (e) {
        err('[prefs] the browser refused to store the preferences: ' + e);
      }
    }
    return result;
  };
});

// The journal of readings lives in IndexedDB, one record per reading. The page opens it and
// reads every record as it starts (page.js), beside the downloads; `main` waits for that here,
// so the game's store answers at once; it then writes each change through
// (src/platform/journal/web_journal_store.cpp).
Module.preRun.push(function () {
  var opening = Module.orvantheJournalOpening;
  Module.orvantheJournal = {db: null, kept: 'visit', records: []};
  if (!opening) return;
  addRunDependency('orvanthe-journal');
  opening.then(function (journal) {
    Module.orvantheJournal = journal;
    removeRunDependency('orvanthe-journal');
  });
});

// The assets come in two packages the page fetches side by side (Module.orvantheAssets, see
// web/package_assets.py for their form): the first, what the first scenes read, is in the file
// system before `main`; the second is mounted when it arrives, and `complete` then tells the
// game that the scenes it held back may load (src/app/web/web_startup.cpp). A page that starts
// at a scene of its own choosing (the `scene` setting) waits for both before `main`.
Module.preRun.push(function () {
  var assets = Module.orvantheAssets;
  if (!assets) return;   // a run without the page reads the host's files
  function mount(buffer) {
    var bytes = new Uint8Array(buffer);
    var magic = 'ORVPACK1';
    for (var i = 0; i < magic.length; i++) {
      if (bytes[i] !== magic.charCodeAt(i)) throw new Error('not an asset package');
    }
    var length = new DataView(buffer).getUint32(magic.length, true);
    var start = magic.length + 4;
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(start, start + length)));
    var body = start + length;
    index.forEach(function (entry) {
      var path = '/assets/' + entry.path;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      // The file's bytes are the package's own, not a copy.
      FS.writeFile(path, bytes.subarray(body + entry.start, body + entry.end), {canOwn: true});
    });
  }
  function mountRest(buffer) {
    mount(buffer);
    assets.complete = true;
  }
  function failed(e) {
    if (assets.onFailed) assets.onFailed(e);
  }
  addRunDependency('orvanthe-assets');
  var ready = assets.waitForAll ? Promise.all([assets.first, assets.rest]).then(function (both) {
    mount(both[0]);
    mountRest(both[1]);
  }) : assets.first.then(function (first) {
    mount(first);
    assets.rest.then(mountRest).catch(failed);
  });
  ready.then(function () { removeRunDependency('orvanthe-assets'); }, failed);
});

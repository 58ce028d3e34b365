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

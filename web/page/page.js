// The page around the module: reads the settings from the address's query, checks for WebGL 2,
// shows the download's progress, loads the module, and offers `window.orvanthe` to scripts
// (the tests) that drive a scripted page.
'use strict';
(function () {
  const query = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);

  // The page's own few words, in the language the game will speak (the `lang` setting, else the
  // browser's first language).
  const WORDS = {
    es: {loading: 'Barajando las cartas…', webgl: 'Este navegador no puede mostrar la mesa: necesita WebGL 2. Pruebe con un navegador actualizado o active la aceleración gráfica.', quit: 'La lectura ha terminado.', again: 'Volver a la mesa', failed: 'La mesa no ha podido abrirse.'},
    fr: {loading: 'On bat les cartes…', webgl: 'Ce navigateur ne peut pas afficher la table : il lui faut WebGL 2. Essayez un navigateur à jour ou activez l’accélération graphique.', quit: 'Le tirage est terminé.', again: 'Revenir à la table', failed: 'La table n’a pas pu s’ouvrir.'},
    en: {loading: 'Shuffling the cards…', webgl: 'This browser cannot show the table: it needs WebGL 2. Try an up-to-date browser or turn on graphics acceleration.', quit: 'The reading is over.', again: 'Back to the table', failed: 'The table could not open.'},
  };
  const firstLanguage = query.get('lang') || (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
  const words = WORDS[firstLanguage.slice(0, 2).toLowerCase()] || WORDS.en;
  document.documentElement.lang = firstLanguage.slice(0, 2).toLowerCase();
  // The Spanish edition has a name of its own: the page's title, and the name the browser gives
  // the page once it is installed.
  if (document.documentElement.lang === 'es') {
    document.title = 'Selvarine';
    document.querySelector('link[rel="manifest"]').href = 'manifest_es.webmanifest';
  }
  $('loader-text').textContent = words.loading;

  function show(text, button) {
    $('loader').hidden = true;
    $('message-text').textContent = text;
    $('message').hidden = false;
    const b = $('message-button');
    b.hidden = !button;
    if (button) {
      b.textContent = button;
      b.onclick = () => location.reload();
    }
  }

  // The state a test can wait for: loading, running, quit, failed or no-webgl2; and whether
  // the assets are all there ('complete') or only the first package ('first').
  const api = {state: 'loading', log: [], get assets() { return window.Module && Module.orvantheAssets.complete ? 'complete' : 'first'; }};
  window.orvanthe = api;

  // A browser that has never heard of WebGL 2 downloads nothing.
  if (typeof WebGL2RenderingContext === 'undefined') {
    api.state = 'no-webgl2';
    show(words.webgl);
    return;
  }

  // The module and its data start downloading, and the module compiling as its bytes arrive,
  // before anything else, while the graphics start up (below). The data is in two packages:
  // what the first scenes read, before `main`, and the rest (the table, the cards, the music),
  // fetched beside it at a lower priority and mounted while the first scenes play (pre.js).
  const data = fetchWithProgress('orvanthe.data');
  const rest = fetchWithRetries('orvanthe_rest.data');
  const compiled = compileModule('orvanthe.wasm');
  data.catch(() => {});
  rest.catch(() => {});
  compiled.catch(() => {});

  const journal = openJournal();

  // The canvas at its size on screen already: a drawing buffer resized after the context is
  // made costs the first frame as much again.
  const canvas = $('canvas');
  canvas.width = Math.max(1, Math.round(canvas.clientWidth * devicePixelRatio));
  canvas.height = Math.max(1, Math.round(canvas.clientHeight * devicePixelRatio));
  // The browser's first WebGL context costs most of a second (its GPU process and driver start
  // up), and the page can do nothing else while it is made. A throwaway context in a worker pays
  // that beside the page's own start (the module's script, `main` reading its scenes and fonts);
  // the game's context, made when it starts to draw, then comes at once. A browser that cannot
  // make one in a worker makes the game's context here, as the game asks for it, before the rest.
  const warmUp = warmGraphics();
  if (!warmUp) {
    // The game draws into multisampled buffers of its own (with depth and stencil) and copies
    // each frame to the canvas, which therefore needs neither.
    const attributes = {alpha: false, depth: false, stencil: false, antialias: false, preserveDrawingBuffer: false};
    if (!canvas.getContext('webgl2', attributes)) {
      api.state = 'no-webgl2';
      show(words.webgl);
      return;
    }
  }

  // The command line, from the settings the query may give. Each value is checked against what
  // the option takes, so a query cannot slip another option in.
  const args = ['--assets', '/assets'];
  const options = [
    ['lang', '--lang', /^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})*$/],
    ['seed', '--seed', /^[0-9]{1,19}$/],
    ['ads', '--ads', /^[a-z_]+=[a-z0-9]+(,[a-z_]+=[a-z0-9]+)*$/],
    ['scene', '--scene', /^[A-Za-z0-9_]{1,64}$/],
    ['now', '--now', /^[0-9]{4}-[0-9]{2}-[0-9]{2}(T[0-9]{2}:[0-9]{2}(:[0-9]{2})?)?$/],
  ];
  for (const [key, flag, pattern] of options) {
    const value = query.get(key);
    if (value === null) continue;
    if (pattern.test(value)) args.push(flag, value);
    else console.warn('orvanthe: the setting ' + key + '=' + value + ' is not understood and is left out');
  }
  if (query.get('script') === '1') args.push('--script', '-');

  // The settings the app reads from its environment.
  const env = {};
  const host = query.get('consent');
  if (host !== null) {
    if (/^(https?:\/\/)?[A-Za-z0-9.-]+(:[0-9]{1,5})?\/?$/.test(host)) env.ORVANTHE_CONSENT_HOST = host;
    else console.warn('orvanthe: the consent host ' + host + ' is not a host and is left out');
  }
  let privacy = new URL('privacy/index.html', location.href).href;
  const asked = query.get('privacy');
  if (asked !== null) {
    try {
      const u = new URL(asked, location.href);
      if (u.protocol === 'https:' || u.protocol === 'http:') privacy = u.href;
    } catch (e) { /* not an address: the shipped page stays */ }
  }
  env.ORVANTHE_PRIVACY_URL = privacy;
  // partial=0 draws every changed frame whole (to compare, or to rule partial frames out).
  if (query.get('partial') === '0') env.ORVANTHE_PARTIAL_REDRAW = '0';

  window.Module = {
    arguments: args,
    canvas: $('canvas'),
    orvantheEnv: env,
    orvantheJournalOpening: journal,
    // A page that starts at a scene of its own waits for all the assets: that scene may be the table.
    orvantheAssets: {first: data, rest, waitForAll: query.get('scene') !== null, complete: false, onFailed: (e) => {
      console.error('orvanthe: the data cannot be downloaded: ' + e);
      api.state = 'failed';
      show(words.failed, words.again);
    }},
    // The log's lines by their level: only warnings and errors show above the console's info.
    print: (text) => { api.log.push(text); console.debug(text); },
    printErr: (text) => {
      api.log.push(text);
      if (text.startsWith('error: ')) console.error(text);
      else if (text.startsWith('warning: ')) console.warn(text);
      else console.info(text);
    },
    // The bar follows the first package as it downloads (below); the module says "" once all it
    // waits for before `main` is there.
    setStatus: (text) => { if (!text) $('progress').style.width = '100%'; },
    onOrvanthe: (what) => {
      api.state = what === 'started' ? 'running' : what;
      if (warmUp) warmUp.terminate();   // the game's context is made (or cannot be) by now
      if (what === 'started') {
        // Once the rest is here too: the worker's copy then finds every file in the browser's
        // cache instead of downloading the rest a second time beside the first.
        rest.then(keepOffline, () => {});
        $('loader').hidden = true;
        $('canvas').focus();
        history.pushState({orvanthe: true}, '');
      } else if (what === 'no-webgl2') {
        show(words.webgl);
      } else if (what === 'quit') {
        show(words.quit, words.again);
      } else if (what === 'failed') {
        show(words.failed, words.again);
      }
    },
  };

  // The hidden mirror: the controls on screen as real buttons with their names, and the card on
  // the sheet in a live region, so a screen reader can follow and play a reading. A button is
  // kept while its control stays, so the reader's place among them is not lost at each change.
  Module.onOrvantheMirror = (state) => {
    const group = $('mirror-controls');
    const wanted = new Map(state.controls.map((c) => [c.path, c.name]));
    for (const b of [...group.children]) if (wanted.get(b.dataset.path) !== b.textContent) b.remove();
    let before = null;
    for (const c of state.controls) {
      let b = [...group.children].find((x) => x.dataset.path === c.path);
      if (!b) {
        b = document.createElement('button');
        b.type = 'button';
        b.dataset.path = c.path;
        b.textContent = c.name;
        b.addEventListener('click', () => Module.ccall('orvanthe_activate', null, ['string'], [c.path]));
      }
      group.insertBefore(b, before ? before.nextSibling : group.firstChild);
      before = b;
    }
    if ($('live').textContent !== state.live) $('live').textContent = state.live;
  };

  // The back key (a phone's back button, the browser's back) is the game's Escape while it runs.
  window.addEventListener('popstate', () => {
    if (api.state !== 'running') return;
    Module._orvanthe_back();
    history.pushState({orvanthe: true}, '');
  });

  // Runs one runner command line in a scripted page (script=1): {ok, output}.
  api.command = (line) => JSON.parse(Module.ccall('orvanthe_command', 'string', ['string'], [line]));

  // The offline copy is made once the page runs and its files are in the browser's cache, so
  // the worker's copy confirms them instead of downloading them a second time beside the first.
  function keepOffline() {
    if ('serviceWorker' in navigator && query.get('offline') !== '0') {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('orvanthe: no offline copy: ' + e));
    }
  }

  // The data file as it downloads, its progress on the bar; its bytes once all are there.
  function fetchWithProgress(url) {
    return fetch(url).then((response) => {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      const total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !total || response.headers.get('Content-Encoding')) return response.arrayBuffer();
      const reader = response.body.getReader();
      const bytes = new Uint8Array(total);
      let done = 0;
      const pump = () => reader.read().then((part) => {
        if (part.done) return bytes.buffer;
        bytes.set(part.value, done);
        done += part.value.length;
        $('progress').style.width = Math.round(100 * done / total) + '%';
        return pump();
      });
      return pump();
    });
  }

  // A worker that makes a WebGL 2 context of its own and keeps it until it is ended, started by
  // the page's first lines (index.html) so that it begins before the page's files are read;
  // null where workers cannot draw.
  function warmGraphics() {
    return window.orvantheWarmUp || null;
  }

  // The journal of readings in IndexedDB, opened and read whole while the page starts: the
  // journal (`db`, `records`, and `kept`: what the browser keeps, 'lasting', 'may_clear' or, with
  // no storage, 'visit') once read; pre.js hands it to the game. The page also asks the browser
  // to keep its storage; what the browser grants is what the journal screen promises.
  function openJournal() {
    return new Promise((resolve) => {
      const journal = {db: null, kept: 'visit', records: []};
      let idb = null;
      try { idb = window.indexedDB; } catch (e) { /* storage is turned off */ }
      if (!idb) return resolve(journal);
      let done = false;
      const finish = (kept) => {
        if (done) return;
        done = true;
        journal.kept = kept;
        resolve(journal);
      };
      // Whether the browser keeps the page's storage: asked at once (persisted() answers without
      // a question to the user), while the request for it goes on; a grant that comes later (a
      // browser that asks the user) is taken when it comes.
      const storage = navigator.storage;
      const persisted = storage && storage.persisted ? storage.persisted().catch(() => false) : Promise.resolve(false);
      if (storage && storage.persist) {
        storage.persist().then((granted) => { if (granted && journal.db) journal.kept = 'lasting'; }, () => {});
      }
      // A database that never answers (another tab holding an old version open) does not hold the
      // page back: after a few seconds the journal lasts for this visit.
      setTimeout(() => finish('visit'), 4000);
      let request;
      try { request = idb.open('orvanthe', 1); } catch (e) { return finish('visit'); }
      request.onupgradeneeded = () => request.result.createObjectStore('readings', {keyPath: 'id'});
      request.onerror = () => {
        console.warn('[journal] the browser gives no storage for the journal: ' + request.error);
        finish('visit');
      };
      request.onsuccess = () => {
        const db = request.result;
        let all;
        try { all = db.transaction('readings', 'readonly').objectStore('readings').getAll(); } catch (e) { return finish('visit'); }
        all.onerror = () => finish('visit');
        all.onsuccess = () => {
          persisted.then((granted) => {
            if (done) return;
            journal.db = db;
            journal.records = all.result;
            finish(granted ? 'lasting' : 'may_clear');
          });
        };
      };
    });
  }

  // The second package: a download cut short is tried again, three times, a little later each
  // time; the first scenes play meanwhile, and only a package that never comes stops the page.
  function fetchWithRetries(url) {
    const attempt = (n) => fetch(url, {priority: 'low'}).then((response) => {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      return response.arrayBuffer();
    }).catch((e) => {
      if (n >= 3) throw e;
      return new Promise((resolve) => setTimeout(resolve, 1000 * 2 ** n)).then(() => attempt(n + 1));
    });
    return attempt(0);
  }

  // The module compiled while it streams in (a host that does not serve it as application/wasm
  // gets it compiled once it is all there).
  function compileModule(url) {
    const plain = () => fetch(url).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
    if (!WebAssembly.compileStreaming) return plain();
    return WebAssembly.compileStreaming(fetch(url)).catch(plain);
  }

  Module.instantiateWasm = (imports, receive) => {
    compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch((e) => { console.error('orvanthe: the module cannot start: ' + e); api.state = 'failed'; show(words.failed, words.again); });
    return {};   // the exports come through `receive`
  };

  // The module's script at once: it waits for the first package itself (pre.js).
  const script = document.createElement('script');
  script.src = 'orvanthe.js';
  script.onerror = () => { api.state = 'failed'; show(words.failed, words.again); };
  document.body.appendChild(script);
})();

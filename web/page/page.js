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
    es: {loading: 'Barajando las cartas…', webgl: 'Este navegador no puede mostrar la mesa: necesita WebGL 2. Pruebe con un navegador actualizado o active la aceleración gráfica.',
         turn: 'Gire el teléfono para sentarse a la mesa.', quit: 'La lectura ha terminado.', again: 'Volver a la mesa', failed: 'La mesa no ha podido abrirse.'},
    fr: {loading: 'On bat les cartes…', webgl: 'Ce navigateur ne peut pas afficher la table : il lui faut WebGL 2. Essayez un navigateur à jour ou activez l’accélération graphique.',
         turn: 'Tournez le téléphone pour vous asseoir à la table.', quit: 'Le tirage est terminé.', again: 'Revenir à la table', failed: 'La table n’a pas pu s’ouvrir.'},
    en: {loading: 'Shuffling the cards…', webgl: 'This browser cannot show the table: it needs WebGL 2. Try an up-to-date browser or turn on graphics acceleration.',
         turn: 'Turn your phone sideways to sit at the table.', quit: 'The reading is over.', again: 'Back to the table', failed: 'The table could not open.'},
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
  $('turn-text').textContent = words.turn;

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

  // The state a test can wait for: loading, running, quit, failed or no-webgl2.
  const api = {state: 'loading', log: []};
  window.orvanthe = api;

  if (!document.createElement('canvas').getContext('webgl2')) {
    api.state = 'no-webgl2';
    show(words.webgl);
    return;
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

  window.Module = {
    arguments: args,
    canvas: $('canvas'),
    orvantheEnv: env,
    print: (text) => { api.log.push(text); console.log(text); },
    printErr: (text) => { api.log.push(text); console.warn(text); },
    // The data file reports "Downloading data... (done/total)"; the module follows it.
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m) $('progress').style.width = Math.round(100 * Number(m[1]) / Number(m[2])) + '%';
      else if (!text) $('progress').style.width = '100%';
    },
    onOrvanthe: (what) => {
      api.state = what === 'started' ? 'running' : what;
      if (what === 'started') {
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

  // The back key (a phone's back button, the browser's back) is the game's Escape while it runs.
  window.addEventListener('popstate', () => {
    if (api.state !== 'running') return;
    Module._orvanthe_back();
    history.pushState({orvanthe: true}, '');
  });

  // Runs one runner command line in a scripted page (script=1): {ok, output}.
  api.command = (line) => JSON.parse(Module.ccall('orvanthe_command', 'string', ['string'], [line]));

  if ('serviceWorker' in navigator && query.get('offline') !== '0') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('orvanthe: no offline copy: ' + e));
  }

  const script = document.createElement('script');
  script.src = 'orvanthe.js';
  script.onerror = () => { api.state = 'failed'; show(words.failed, words.again); };
  document.body.appendChild(script);
})();

// The page's side of the game, run before its main: the options from the
// page's address, the save's folder back from IndexedDB, keeping that folder
// after every write the game makes, and what the game publishes.
//
// Address: index.html?seed=7&table=regular&speed=fast&script=round.script
// (a script in the desktop's script language, fetched from beside the page)
// &cloud=https://server (the cloud server; by default the server that served
// the page; cloud=none plays offline).
(function () {
  // The game's worker threads load this script too: the page is not theirs.
  if (typeof window === 'undefined') return;
  const query = new URLSearchParams(window.location.search);
  const args = [];
  for (const name of ['seed', 'table', 'speed']) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  }
  const cloud = query.has('cloud') ? query.get('cloud') : window.location.origin;
  if (cloud && cloud !== 'none' && /^https?:\/\//.test(cloud)) args.push('--cloud', cloud);
  // The picture is made at the screen's size, in device pixels (at most two
  // per CSS pixel), landscape.
  const scale = Math.min(window.devicePixelRatio || 1, 2);
  const width = Math.round(Math.max(window.innerWidth, window.innerHeight) * scale);
  const height = Math.round(Math.min(window.innerWidth, window.innerHeight) * scale);
  args.push('--size', width + 'x' + height);
  Module.arguments = args;

  const script = query.get('script');
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/paigow');
    FS.mount(IDBFS, {}, '/paigow');
    addRunDependency('paigow-save');
    FS.syncfs(true, function (error) {
      if (error) console.error('The save could not be read back from the browser: ' + error);
      removeRunDependency('paigow-save');
    });
    if (!script) return;
    addRunDependency('paigow-script');
    fetch(new URL(script, window.location.href))
      .then(function (answer) { return answer.ok ? answer.text() : Promise.reject(answer.status); })
      .then(function (text) {
        FS.writeFile('/script.txt', text);
        Module.arguments.push('--script', '/script.txt');
      }, function (error) { console.error('The script ' + script + ' could not be fetched: ' + error); })
      .finally(function () { removeRunDependency('paigow-script'); });
  });

  // One write into IndexedDB at a time; writes asked for meanwhile are taken
  // by one more.
  let keeping = false;
  let asked = false;
  Module.paigowKeepFiles = function () {
    if (keeping) { asked = true; return; }
    keeping = true;
    FS.syncfs(false, function (error) {
      keeping = false;
      if (error) console.error('The save could not be kept in the browser: ' + error);
      if (asked) { asked = false; Module.paigowKeepFiles(); }
    });
  };
  window.addEventListener('pagehide', function () { Module.paigowKeepFiles(); });

  // A crash of the module stops its frames; the page keeps what it said.
  window.addEventListener('error', function (event) {
    window.paigowError = String((event.error && event.error.stack) || event.message);
  });

  // firstFrame: milliseconds from the page's start to the game's first frame.
  let firstFrame = null;
  Module.paigowPublish = function (scriptState, balance) {
    if (firstFrame === null) firstFrame = Math.round(performance.now());
    window.paigowStatus = {
      script: scriptState, balance: balance, saved: !keeping && !asked, firstFrame: firstFrame
    };
  };

  // Browsers start sound only after a tap or a key.
  const startSound = function () {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
  };
  for (const event of ['pointerdown', 'touchend', 'keydown']) {
    window.addEventListener(event, startSound, { capture: true });
  }
})();

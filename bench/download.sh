#!/bin/sh
# Compares the application's update pipeline (fetch into the Downloads folder's file system, verify the
# SHA-256 digest, place under a free name) with `curl -o`, `openssl dgst -sha256` and `mv`, against nginx
# on loopback, for images of 100 MiB and 1 GiB over http and https (nginx offers HTTP/2 over TLS; the
# application speaks HTTP/1.1, curl is run both as it comes and held to HTTP/1.1). Prints the median wall
# times of RUNS runs, the highest peak of anonymous memory (RssAnon) of each side, and the hashing stage
# alone (the application's verify against `openssl dgst`).
#
#   sh bench/download.sh [BUILD-FOLDER]      (default: build; RUNS=3 by default)
#
# Needs the benchmark targets built (cmake --build build --target download-pipeline measure), nginx, curl
# and openssl; installs whichever of the last three is missing with apt-get. Uses about 4.5 GiB of the
# temporary folder ($TMPDIR, default /tmp) and removes everything it made on exit.
set -eu
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${RUNS:-3}
PIPELINE=$BUILD/bench/download-pipeline
MEASURE=$BUILD/bench/measure
[ -x "$PIPELINE" ] && [ -x "$MEASURE" ] || {
  echo "build the benchmark first: cmake --build $BUILD --target download-pipeline measure" >&2
  exit 1
}

missing=
for tool in nginx curl openssl; do command -v "$tool" >/dev/null || missing="$missing $tool"; done
if [ -n "$missing" ]; then
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

TMP=${TMPDIR:-/tmp}
need_kib=$((4608 * 1024))
free_kib=$(df -Pk "$TMP" | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -lt "$need_kib" ]; then
  echo "not enough room in $TMP: $((free_kib / 1024)) MiB free, 4608 MiB needed" >&2
  exit 1
fi

WORK=$(mktemp -d "$TMP/saldora-bench.XXXXXX")
NGINX_PID=
cleanup() {
  if [ -n "$NGINX_PID" ]; then
    kill "$NGINX_PID" 2>/dev/null || true
    wait "$NGINX_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

mkdir -p "$WORK/www" "$WORK/tmp" "$WORK/app/Downloads" "$WORK/curl/Downloads"
echo "making the images…" >&2
head -c 100M /dev/urandom >"$WORK/www/image-100M.dmg"
head -c 1G /dev/urandom >"$WORK/www/image-1G.dmg"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$WORK/key.pem" -out "$WORK/cert.pem" 2>/dev/null

free_port() {
  while :; do
    port=$(shuf -i 20000-60000 -n 1)
    ss -Htln "sport = :$port" | grep -q . || { echo "$port"; return; }
  done
}
HTTP_PORT=$(free_port)
HTTPS_PORT=$(free_port)
cat >"$WORK/nginx.conf" <<CONF
user root;
daemon off;
master_process off;
worker_processes 1;
pid $WORK/nginx.pid;
error_log $WORK/error.log;
events { worker_connections 64; }
http {
    access_log off;
    sendfile on;
    client_body_temp_path $WORK/tmp;
    proxy_temp_path $WORK/tmp;
    fastcgi_temp_path $WORK/tmp;
    uwsgi_temp_path $WORK/tmp;
    scgi_temp_path $WORK/tmp;
    server {
        listen 127.0.0.1:$HTTP_PORT;
        listen 127.0.0.1:$HTTPS_PORT ssl http2;
        ssl_certificate $WORK/cert.pem;
        ssl_certificate_key $WORK/key.pem;
        root $WORK/www;
    }
}
CONF
nginx -p "$WORK" -e "$WORK/error.log" -c "$WORK/nginx.conf" &
NGINX_PID=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$HTTP_PORT/" && break; sleep 0.1; done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
field() { awk -v n="$2" '{ print $n }' "$1"; }

# One run of each side; appends "seconds peak-KiB hash-seconds" to $WORK/app.runs and $WORK/curl.runs.
run_app() { # url digest [--ca-file pem]
  rm -f "$WORK/app/Downloads"/*
  sync
  HOME=$WORK/app "$MEASURE" "$WORK/m" "$PIPELINE" "$@" >"$WORK/stages"
  printf '%s %s %s\n' "$(field "$WORK/m" 1)" "$(field "$WORK/m" 2)" "$(field "$WORK/stages" 4)" >>"$WORK/app.runs"
}
run_curl() { # url digest [--cacert pem]
  url=$1 digest=$2
  shift 2
  rm -f "$WORK/curl/Downloads"/* "$WORK/curl/image.dmg"
  sync
  "$MEASURE" "$WORK/m1" curl -sS --fail "$@" -o "$WORK/curl/image.dmg" "$url"
  "$MEASURE" "$WORK/m2" openssl dgst -sha256 -r "$WORK/curl/image.dmg" >"$WORK/dgst"
  [ "$(cut -d' ' -f1 "$WORK/dgst")" = "$digest" ] || { echo "curl side: digest mismatch" >&2; exit 1; }
  "$MEASURE" "$WORK/m3" mv -n "$WORK/curl/image.dmg" "$WORK/curl/Downloads/image.dmg"
  cat "$WORK/m1" "$WORK/m2" "$WORK/m3" |
    awk -v hash="$(field "$WORK/m2" 1)" '{ t += $1; if ($2 > p) p = $2 } END { printf "%.3f %d %s\n", t, p, hash }' \
      >>"$WORK/curl.runs"
}

printf '%-5s %-8s | %9s %9s %6s | %11s %11s | %9s %9s %6s\n' image protocol app_s curl_s ratio \
  app_anon curl_anon verify_s dgst_s ratio
for size in 100M 1G; do
  digest=$(openssl dgst -sha256 -r "$WORK/www/image-$size.dmg" | cut -d' ' -f1)
  # https: curl as it comes, which negotiates HTTP/2; h1 https: curl held to HTTP/1.1 like the application.
  for proto in http https "h1 https"; do
    case $proto in
    http) url=http://127.0.0.1:$HTTP_PORT/image-$size.dmg app_tls= curl_tls= ;;
    https) url=https://127.0.0.1:$HTTPS_PORT/image-$size.dmg app_tls="--ca-file $WORK/cert.pem"
      curl_tls="--cacert $WORK/cert.pem" ;;
    *) curl_tls="$curl_tls --http1.1" ;;
    esac
    rm -f "$WORK/app.runs" "$WORK/curl.runs"
    for _ in $(seq "$RUNS"); do
      # shellcheck disable=SC2086
      run_app "$url" "$digest" $app_tls
      # shellcheck disable=SC2086
      run_curl "$url" "$digest" $curl_tls
    done
    app_s=$(awk '{ print $1 }' "$WORK/app.runs" | median)
    curl_s=$(awk '{ print $1 }' "$WORK/curl.runs" | median)
    app_kib=$(awk '{ print $2 }' "$WORK/app.runs" | sort -n | tail -1)
    curl_kib=$(awk '{ print $2 }' "$WORK/curl.runs" | sort -n | tail -1)
    verify_s=$(awk '{ print $3 }' "$WORK/app.runs" | median)
    dgst_s=$(awk '{ print $3 }' "$WORK/curl.runs" | median)
    awk -v size="$size" -v proto="$proto" -v a="$app_s" -v c="$curl_s" -v ak="$app_kib" -v ck="$curl_kib" \
      -v v="$verify_s" -v d="$dgst_s" 'BEGIN {
        printf "%-5s %-8s | %9.3f %9.3f %6.2f | %7.1f MiB %7.1f MiB | %9.3f %9.3f %6.2f\n",
          size, proto, a, c, a / c, ak / 1024, ck / 1024, v, d, v / d }'
  done
done

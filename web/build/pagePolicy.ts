import type { Plugin } from 'vite';
import type { DeploymentSettings } from '../deployment';

/** The page's own content-security policy, carried in a meta element of index.html. */
export function pagePolicy(s: DeploymentSettings): string {
  const cloud = wildcardSource(s.cloudUrl);
  const directives: [string, string[]][] = [
    ['default-src', ["'self'"]],
    ['script-src', ["'self'"]],
    ['style-src', ["'self'", "'unsafe-inline'", s.fontStyleOrigin]],
    ['font-src', ["'self'", s.fontFileOrigin]],
    ['connect-src', ["'self'", cloud, s.dollarRateOrigin, s.pesoRateOrigin]],
    ['img-src', ["'self'", 'data:', 'blob:', 'https:']],
    // The confetti draws in a worker made from a blob of its own script.
    ['worker-src', ["'self'", 'blob:']],
    // The document viewer shows a stored PDF from the cloud's signed address in a frame.
    ['frame-src', ["'self'", signedFilesSource(s.cloudUrl)]],
  ];
  return directives.map(([name, sources]) => `${name} ${sources.join(' ')}`).join('; ') + ';';
}

/**
 * The database service's source: every subdomain of its domain for a hosted https address,
 * the address's own origin for a local one (a loopback host has no subdomains).
 */
export function wildcardSource(address: string): string {
  const url = new URL(address);
  const isIp = /^[0-9.]+$/.test(url.hostname) || url.hostname === 'localhost';
  if (url.protocol !== 'https:' || isIp) return url.origin;
  const parts = url.hostname.split('.');
  const domain = parts.length > 2 ? parts.slice(1).join('.') : url.hostname;
  return `https://*.${domain}`;
}

/** Where the cloud serves a stored file through a signed address, and nothing else of it. */
export function signedFilesSource(cloudUrl: string): string {
  return `${wildcardSource(cloudUrl)}/storage/v1/object/sign/`;
}

export function pagePolicyPlugin(settings: DeploymentSettings): Plugin {
  return {
    name: 'corralix-page-policy',
    transformIndexHtml(html) {
      return html
        .replace('%PAGE_POLICY%', pagePolicy(settings))
        .replaceAll('%FONT_STYLE_ORIGIN%', settings.fontStyleOrigin)
        .replaceAll('%FONT_FILE_ORIGIN%', settings.fontFileOrigin);
    },
  };
}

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
    ['worker-src', ["'self'"]],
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
